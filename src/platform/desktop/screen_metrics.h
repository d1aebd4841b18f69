#pragma once

namespace quillbox {

// The screen as the player's geometry sees it: its size in twips (1/1440 inch) and the two
// twips-per-pixel factors that convert to and from pixels.
struct ScreenMetrics {
    double widthTwips = 0;
    double heightTwips = 0;
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
};

// The primary screen: twips per pixel = 1440 / logical DPI (96 DPI gives 15).
ScreenMetrics primaryScreenMetrics();

} // namespace quillbox
