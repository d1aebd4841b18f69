/*
 * Derives the twip conversion from the primary screen's logical DPI. Without a screen, or with a
 * DPI of zero, the default of 15 twips per pixel stays.
 */
#include "platform/desktop/screen_metrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillbox {

ScreenMetrics primaryScreenMetrics() {
    ScreenMetrics metrics;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return metrics;
    const double dpiX = screen->logicalDotsPerInchX();
    const double dpiY = screen->logicalDotsPerInchY();
    // At 120 DPI, 1440 / 120 gives 12 twips per pixel.
    if (dpiX > 0)
        metrics.twipsPerPixelX = 1440.0 / dpiX;
    if (dpiY > 0)
        metrics.twipsPerPixelY = 1440.0 / dpiY;
    metrics.widthTwips = screen->geometry().width() * metrics.twipsPerPixelX;
    metrics.heightTwips = screen->geometry().height() * metrics.twipsPerPixelY;
    return metrics;
}

} // namespace quillbox
