#pragma once

#include "platform/desktop/screen_metrics.h"

class QWidget;

namespace quillbox {

// Window and control geometry in twips. Windows are placed from the screen's top-left and
// controls from their window's inner top-left. A value set is rounded to the nearest whole
// pixel (half to even), and every read gives that whole pixel back in twips, so reading
// after setting gives the value kept, as the layouts rely on.
class TwipsGeometry {
public:
    explicit TwipsGeometry(const ScreenMetrics &screen) : screen_(screen) {}

    const ScreenMetrics &screen() const { return screen_; }

    int pixelsX(double twips) const;
    int pixelsY(double twips) const;

    void move(QWidget *widget, double left, double top) const;
    void move(QWidget *widget, double left, double top, double width, double height) const;
    void setWidth(QWidget *widget, double width) const;
    void setHeight(QWidget *widget, double height) const;

    double left(const QWidget *widget) const;
    double top(const QWidget *widget) const;
    double width(const QWidget *widget) const;
    double height(const QWidget *widget) const;

private:
    ScreenMetrics screen_;
};

} // namespace quillbox
