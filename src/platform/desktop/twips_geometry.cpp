#include "platform/desktop/twips_geometry.h"

#include "text/numbers.h"

#include <QWidget>
#include <algorithm>

namespace quillbox {

int TwipsGeometry::pixelsX(double twips) const {
    return wholeNumber(twips / screen_.twipsPerPixelX);
}

int TwipsGeometry::pixelsY(double twips) const {
    return wholeNumber(twips / screen_.twipsPerPixelY);
}

void TwipsGeometry::move(QWidget *widget, double left, double top) const {
    // move() places the frame of a top-level window and the widget itself for a child; the
    // player's windows have no frame, so both read back through pos() alike.
    widget->move(pixelsX(left), pixelsY(top));
}

void TwipsGeometry::move(QWidget *widget, double left, double top, double width,
                         double height) const {
    move(widget, left, top);
    widget->resize(std::max(0, pixelsX(width)), std::max(0, pixelsY(height)));
}

void TwipsGeometry::setWidth(QWidget *widget, double width) const {
    widget->resize(std::max(0, pixelsX(width)), widget->height());
}

void TwipsGeometry::setHeight(QWidget *widget, double height) const {
    widget->resize(widget->width(), std::max(0, pixelsY(height)));
}

double TwipsGeometry::left(const QWidget *widget) const {
    return widget->x() * screen_.twipsPerPixelX;
}

double TwipsGeometry::top(const QWidget *widget) const {
    return widget->y() * screen_.twipsPerPixelY;
}

double TwipsGeometry::width(const QWidget *widget) const {
    return widget->width() * screen_.twipsPerPixelX;
}

double TwipsGeometry::height(const QWidget *widget) const {
    return widget->height() * screen_.twipsPerPixelY;
}

} // namespace quillbox
