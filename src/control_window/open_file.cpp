#include "form1.h"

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
bool Form1::isVideoPath(const QString &path) const {
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot);
    for (const QString &video : VideoExtensions) {
        if (extension.compare(video, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The open-file command. Its error trap covers every routine it calls: an error ends the
// command where it happened (files close as their owners unwind) and nothing done before is
// undone: a device that started playing keeps playing.
void Form1::OpenFile() {
    try {
        if (CommandPending) {
            FilePath = CommandPath;
            CommandPending = false;
            MediaTitle = titleOfPath(FilePath);
        } else {
            // A cancelled dialog changes nothing: the current file plays on untouched.
            if (!services_.CommonDialog1.ShowOpen())
                return;
            FilePath = services_.CommonDialog1.FileName;
            MediaTitle = services_.CommonDialog1.FileTitle;
        }
        channel_.CloseMedia();
        dismissVideoWindow();
        state_.VideoMode = isVideoPath(FilePath);

        setLabel3Text(MediaTitle);
        clearLyrics();
        state_.PlayState = 1;
        loadLyrics();

        setTimer1Enabled(!state_.VideoMode);
        // Nothing is open here yet: the tick's queries are rejected and read as 0.
        Timer1Tick();
        OpenMedia(FilePath, channel_, state_, *this);
        channel_.SetMediaVolume(0);
    } catch (const std::exception &) {
        // The trap: the command ends here.
    }
}

} // namespace quillbox
