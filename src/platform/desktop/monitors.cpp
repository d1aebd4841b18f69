/*
 * Chooses which monitor a window belongs to and lists the desktop's monitors in twips.
 * DesktopMonitors builds the list from the toolkit's screens, primary first. holding picks the
 * monitor by overlapping area and falls back to the distance from the window's centre.
 */
#include "platform/desktop/monitors.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <limits>

namespace quillbox {

namespace {

// Length of the overlap of two intervals, 0 when they are apart; [0,100] and [80,200] overlap by
// 20.
double overlap(double start, double length, double otherStart, double otherLength) {
    return std::max(0.0, std::min(start + length, otherStart + otherLength) -
                             std::max(start, otherStart));
}

// How far a point lies outside a rectangle, squared: 0 inside it.
double distanceSquared(const TwipsRect &rect, double x, double y) {
    // Each axis takes the gap on whichever side the point lies past, and 0 when inside: x = 50
    // against a left edge of 100 gives dx = 50.
    const double dx = std::max({rect.left - x, 0.0, x - (rect.left + rect.width)});
    const double dy = std::max({rect.top - y, 0.0, y - (rect.top + rect.height)});
    return dx * dx + dy * dy;
}

TwipsRect inTwips(const QRect &pixels, const ScreenMetrics &screen) {
    return TwipsRect{pixels.x() * screen.twipsPerPixelX, pixels.y() * screen.twipsPerPixelY,
                     pixels.width() * screen.twipsPerPixelX,
                     pixels.height() * screen.twipsPerPixelY};
}

} // namespace

MonitorArea Monitors::holding(const TwipsRect &window) {
    const QList<MonitorArea> monitors = areas();
    if (monitors.isEmpty())
        return {};
    // Ties go to the earlier monitor, so a window on none and equally near two (or one spread
    // evenly over two) lands on the primary one when it is among them.
    const MonitorArea *best = &monitors.front();
    double bestShare = -1;
    for (const MonitorArea &monitor : monitors) {
        const double share =
            overlap(window.left, window.width, monitor.whole.left, monitor.whole.width) *
            overlap(window.top, window.height, monitor.whole.top, monitor.whole.height);
        if (share > bestShare) {
            bestShare = share;
            best = &monitor;
        }
    }
    // A window wholly off every monitor has share 0 everywhere, so it goes to the distance search.
    if (bestShare > 0)
        return *best;
    const double x = window.left + window.width / 2;
    const double y = window.top + window.height / 2;
    double nearest = std::numeric_limits<double>::infinity();
    for (const MonitorArea &monitor : monitors) {
        const double distance = distanceSquared(monitor.whole, x, y);
        if (distance < nearest) {
            nearest = distance;
            best = &monitor;
        }
    }
    return *best;
}

QList<MonitorArea> DesktopMonitors::areas() {
    QList<MonitorArea> monitors;
    const QScreen *primary = QGuiApplication::primaryScreen();
    const auto add = [&](const QScreen *screen) {
        const QRect work = screen->availableGeometry();
        // An empty work area falls back to the whole screen, so each monitor has a usable work
        // rectangle.
        monitors.append(MonitorArea{inTwips(screen->geometry(), screen_),
                                    inTwips(work.isEmpty() ? screen->geometry() : work, screen_)});
    };
    // The primary screen is added ahead of the loop, which then skips it, so it comes first and
    // appears only once.
    if (primary)
        add(primary);
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            add(screen);
    }
    // Without any screen, one monitor sized from the stored screen metrics keeps the list from
    // being empty.
    if (monitors.isEmpty()) {
        const TwipsRect whole{0, 0, screen_.widthTwips, screen_.heightTwips};
        monitors.append(MonitorArea{whole, whole});
    }
    return monitors;
}

} // namespace quillbox
