/*
 * Turns the player's bar-separated filter into the toolkit's form and runs the toolkit's open
 * dialog with it. An accepted path is copied into fileName and fileTitle.
 */
#include "platform/desktop/file_open_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace quillbox {

QString qtFilterText(const QString &filter) {
    const qsizetype bar = filter.indexOf(u'|');
    const QString name = bar < 0 ? filter : filter.left(bar);
    QStringList patterns;
    if (bar >= 0) {
        for (const QString &part : filter.mid(bar + 1).split(u';', Qt::SkipEmptyParts)) {
            const QString pattern = part.trimmed();
            if (!pattern.isEmpty())
                patterns.append(pattern);
        }
    }
    // For example, "Music|*.mp3;;" gives "Music (*.mp3)", while "Music|" or plain "Music" gives
    // "Music (*)".
    if (patterns.isEmpty())
        patterns.append(QStringLiteral("*"));
    return name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

bool QtFileOpenDialog::showOpen() {
    // The toolkit's filter matching ignores case, so SONG.MP3 is listed beside song.mp3.
    const QString path =
        QFileDialog::getOpenFileName(parent_, QString(), QString(), qtFilterText(filter));
    // A cancelled dialog returns an empty path, and the fields keep their earlier choice.
    if (path.isEmpty())
        return false;
    fileName = path;
    fileTitle = QFileInfo(path).fileName();
    return true;
}

} // namespace quillbox
