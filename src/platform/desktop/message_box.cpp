#include "platform/desktop/message_box.h"

#include "platform/desktop/line_breaks.h"

#include <QMessageBox>

namespace quillbox {

namespace {

void showBox(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QString &caption) {
    QMessageBox box(icon, caption, withLineFeedBreaks(text), QMessageBox::Ok, parent);
    // Plain text: a tag or a file name holding "<" must show as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void QtMessageBoxes::showPlain(const QString &text) {
    showBox(parent_, QMessageBox::NoIcon, text, QString::fromUtf16(kApplicationTitle));
}

void QtMessageBoxes::showInformation(const QString &text, const QString &caption) {
    showBox(parent_, QMessageBox::Information, text, caption);
}

} // namespace quillbox
