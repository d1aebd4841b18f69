#include "control_window/wrapping_label.h"

#include <QPainter>
#include <QTextOption>

namespace quillbox {

WrappingLabel::WrappingLabel(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void WrappingLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(QRectF(contentsRect()), text(), option);
}

} // namespace quillbox
