#pragma once

#include "platform/desktop/screen_metrics.h"

#include <QList>

namespace quillbox {

// A rectangle of the desktop in twips, measured from the top-left of the whole desktop (all
// monitors together), as window positions are.
struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// One monitor: the whole of it, which a full-screen window covers, and its work area, what the
// panels and docks along its edges leave free for ordinary windows.
struct MonitorArea {
    TwipsRect whole;
    TwipsRect work;
};

// The monitors the desktop is shown on. A desktop with several monitors is one screen to the
// window system; each monitor is a part of it.
class Monitors {
public:
    virtual ~Monitors() = default;
    // Every monitor, the primary one first; never empty.
    virtual QList<MonitorArea> areas() = 0;
    // The monitor that holds the largest part of `window` (twips); where none holds any of it,
    // the one nearest to its centre.
    MonitorArea holding(const TwipsRect &window);
};

// The desktop's own monitors as the toolkit knows them; a work area follows the panels that
// come and go.
class DesktopMonitors : public Monitors {
public:
    // Twips per pixel from `screen`, the same factors every window is placed with.
    explicit DesktopMonitors(const ScreenMetrics &screen) : screen_(screen) {}
    QList<MonitorArea> areas() override;

private:
    ScreenMetrics screen_;
};

} // namespace quillbox
