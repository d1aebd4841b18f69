#pragma once

namespace quillbox {

// The control window's fixed numbers, each written once for the code and its tests. Lengths
// are in twips; the rest of the geometry follows from the measured cell (text_measure.h).

// The seek track starts this far from the window's left edge and ends as far from its right
// edge; thumb positions are measured from this edge.
inline constexpr double kSeekTrackLeft = 200;
// The thumb is this wide, and its top stands this far above the track's.
inline constexpr double kSeekThumbWidth = 50;
inline constexpr double kSeekThumbOverhang = 20;
// The title label is inset this far on both sides.
inline constexpr double kTitleLabelInset = 100;
// Below the time strip, the gap before the title label.
inline constexpr double kTitleLabelGap = 30;
// The close and minimise buttons sit this far from the top; each is this much narrower and
// lower than a cell, which also leaves the gap between them.
inline constexpr double kButtonTop = 10;
inline constexpr double kButtonShrink = 50;

// A layout's size in cells: the window's width and height, and the title label's height.
struct LayoutCells {
    int width;
    int height;
    int titleLines;
};

inline constexpr LayoutCells kLargeLayout{16, 4, 2};
inline constexpr LayoutCells kCompactLayout{14, 3, 1};

// The tick's period in milliseconds: normally, and while the window is minimised with audio
// playing (nobody sees the time strip then).
inline constexpr int kTickIntervalMs = 70;
inline constexpr int kMinimisedTickIntervalMs = 500;

// Ticks without input before the control window hides itself during video.
inline constexpr int kIdleTicksBeforeHide = 60;

} // namespace quillbox
