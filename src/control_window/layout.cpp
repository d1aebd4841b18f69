#include "control_window/control_window.h"

#include "control_window/fixed_numbers.h"
#include "control_window/flat_colours.h"

#include "platform/desktop/pending_events.h"
#include "text/numbers.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace quillbox {

void ControlWindow::layoutLarge() {
    applyLayout(kLargeLayout);
}

void ControlWindow::layoutCompact() {
    applyLayout(kCompactLayout);
}

void ControlWindow::toggleLayout() {
    largeLayout_ = !largeLayout_;
    if (largeLayout_)
        layoutLarge();
    else
        layoutCompact();
}

// Both layouts, in twips, from the cell w x h. Later steps read back what earlier steps set
// (the window width, closeButton's left, titleLabel's top and height), so every control lands on
// whole pixels the same way the values it depends on did.
void ControlWindow::applyLayout(const LayoutCells &cells) {
    const CellSize cell = services_.cell.measure(font());
    const double w = cell.w;
    const double h = cell.h;

    geometry_.setWidth(this, w * cells.width);
    geometry_.setHeight(this, h * cells.height);
    const double width = geometry_.width(this);

    geometry_.move(timeStrip, 0, 0, width, h * 0.9);
    if (player_.playState() != PlayState::NoMedia) {
        setTitleLabelText(player_.title());
        player_.syncLyrics();
    } else {
        setTitleLabelText(aboutText());
        timeStrip->setText(aboutText());
    }

    const double buttonWidth = w - kButtonShrink;
    const double buttonHeight = h - kButtonShrink;
    geometry_.move(closeButton, width - kButtonShrink - w, kButtonTop, buttonWidth, buttonHeight);
    // The cell height, not its width, spaces the two buttons.
    geometry_.move(minimiseButton, geometry_.left(closeButton) - h + kButtonShrink, kButtonTop,
                   buttonWidth, buttonHeight);
    geometry_.move(titleLabel, kTitleLabelInset, geometry_.height(timeStrip) + kTitleLabelGap,
                   width - 2 * kTitleLabelInset, h * cells.titleLines);
    paintFlat(titleLabel, QColor(128, 176, 0));

    geometry_.move(seekTrack, kSeekTrackLeft,
                   geometry_.height(titleLabel) + h * 0.1 + geometry_.top(titleLabel),
                   width - 2 * kSeekTrackLeft, h * 0.5);
    // Every layout puts the thumb back at the left end of the track.
    geometry_.move(seekThumb, kSeekTrackLeft, geometry_.top(seekTrack) - kSeekThumbOverhang,
                   kSeekThumbWidth, geometry_.height(seekTrack) + h * 0.2);

    showWithPointerOnSeekBar();
    player_.syncLyrics();
    processPendingEvents();
}

void ControlWindow::centreOnScreen() {
    // The primary monitor, where the desktop puts what a program shows first; it need not
    // start at the desktop's top-left.
    const TwipsRect primary = services_.monitors.areas().front().whole;
    geometry_.move(this, primary.left + (primary.width - geometry_.width(this)) / 2,
                   primary.top + (primary.height - geometry_.height(this)) / 2);
    showWindow();
    showWithPointerOnSeekBar();
}

// The middle of the window's width, four fifths down its height: over the seek bar in both
// layouts. nudgeTwips moves the point down before it is rounded to a pixel.
QPoint ControlWindow::seekBarPointerSpot(double nudgeTwips) const {
    const ScreenMetrics &screen = geometry_.screen();
    return QPoint(
        wholeNumber((geometry_.left(this) + geometry_.width(this) / 2) / screen.twipsPerPixelX),
        wholeNumber((geometry_.top(this) + geometry_.height(this) / 5 * 4 + nudgeTwips) /
                    screen.twipsPerPixelY));
}

void ControlWindow::showWithPointerOnSeekBar() {
    services_.pointer.showCursor(true);
    // Four twips, not pixels: the large layout's nudge is below one pixel and only decides
    // how a halfway value rounds.
    const QPoint spot = seekBarPointerSpot(largeLayout_ ? 4 : 0);
    services_.pointer.setCursorPos(spot.x(), spot.y());
    showWindow();
    processPendingEvents();
}

} // namespace quillbox
