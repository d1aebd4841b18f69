#include "control_window/wrapping_label.h"

#include <QPainter>
#include <QTextOption>
#include <algorithm>

namespace quillbox {

WrappingLabel::WrappingLabel(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

// Only what can be seen is laid out. Each line the label has room for holds at most one
// character per pixel of its width (a wrap only ever breaks a line earlier), so the text
// beyond that many characters could never show; a lyric line of a megabyte laid out whole on
// every paint would freeze the window for most of a second.
void WrappingLabel::paintEvent(QPaintEvent *) {
    const QRect area = contentsRect();
    const qsizetype lines = area.height() / std::max(1, fontMetrics().lineSpacing()) + 1;
    const qsizetype visible = lines * (std::max(1, area.width()) + 1);
    const QString &shown = text();

    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(QRectF(area), shown.size() > visible ? shown.left(visible) : shown, option);
}

} // namespace quillbox
