#include "platform/desktop/message_box.h"

#include <QMessageBox>

namespace quillbox {

namespace {

void showBox(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QString &caption) {
    // The player writes its lines with CR LF; the box breaks lines at LF alone.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(icon, caption, shown, QMessageBox::Ok, parent);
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
