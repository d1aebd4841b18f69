#include "control_window/control_window.h"

#include "media/open_media.h"

#include <QLabel>
#include <exception>

namespace quillbox {

// The title of a command-line path: the name after the last "/", or the whole text when there
// is no "/" or it is the first character.
static QString titleOfPath(const QString &path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? path : path.mid(slash + 1);
}

// Video is decided by the file's own extension — the text from the last dot of the name after
// the last "/" — compared without regard to case: "A.MPG" is video, "a.mpeg.mp3" and a
// ".avi-stuff" folder are not.
bool ControlWindow::isVideoPath(const QString &path) const {
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot);
    for (const QString &video : videoExtensions_) {
        if (extension.compare(video, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The open-file command. Its error trap covers every routine it calls: an error ends the
// command where it happened (files close as their owners unwind) and nothing done before is
// undone: a device that started playing keeps playing.
void ControlWindow::openFile() {
    try {
        if (commandPending_) {
            filePath_ = commandPath_;
            commandPending_ = false;
            mediaTitle_ = titleOfPath(filePath_);
        } else {
            // A cancelled dialog changes nothing: the current file plays on untouched.
            if (!services_.openDialog.showOpen())
                return;
            filePath_ = services_.openDialog.fileName;
            mediaTitle_ = services_.openDialog.fileTitle;
        }
        channel_.close();
        dismissVideoWindow();
        state_.videoMode = isVideoPath(filePath_);

        setTitleLabelText(mediaTitle_);
        emit fileOpening();
        clearLyrics();
        state_.playState = PlayState::Playing;
        loadLyrics();

        setTickTimerEnabled(!state_.videoMode);
        // Nothing is open here yet: the tick's queries are rejected and read as 0.
        tick();
        openMedia(filePath_, channel_, state_, *this);
        channel_.setVolume(0);
    } catch (const std::exception &) {
        // The trap: the command ends here.
    }
    emit commandDone();
}

void ControlWindow::openPath(const QString &path) {
    commandPath_ = path;
    commandPending_ = true;
    openFile();
}

} // namespace quillbox
