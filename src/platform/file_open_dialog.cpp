/*
 * Shows the toolkit's open-file dialog and stores the chosen path and its file name in FileName
 * and FileTitle; the filter string is first rewritten into the toolkit's format.
 */
#include "file_open_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace quillbox {

// For "Music|*.mp3; *.wav" the result is "Music (*.mp3 *.wav)"; no bar, or no patterns after it,
// gives "Name (*)".
QString qtFilterText(const QString &Filter) {
    const qsizetype bar = Filter.indexOf(u'|');
    const QString name = bar < 0 ? Filter : Filter.left(bar);
    QStringList patterns;
    if (bar >= 0) {
        for (const QString &part : Filter.mid(bar + 1).split(u';', Qt::SkipEmptyParts)) {
            const QString pattern = part.trimmed();
            if (!pattern.isEmpty())
                patterns.append(pattern);
        }
    }
    if (patterns.isEmpty())
        patterns.append(QStringLiteral("*"));
    return name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

bool QtFileOpenDialog::ShowOpen() {
    // The toolkit's filter matching ignores case, so SONG.MP3 is listed beside song.mp3.
    const QString path =
        QFileDialog::getOpenFileName(parent_, QString(), QString(), qtFilterText(Filter));
    if (path.isEmpty())
        return false;
    FileName = path;
    FileTitle = QFileInfo(path).fileName();
    return true;
}

} // namespace quillbox
