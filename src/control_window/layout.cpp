#include "control_window/control_window.h"

#include "control_window/fixed_numbers.h"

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
    if (state_.playState != PlayState::NoMedia) {
        setTitleLabelText(mediaTitle_);
        syncLyrics();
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
    QPalette palette = titleLabel->palette();
    palette.setColor(QPalette::Window, QColor(128, 176, 0));
    titleLabel->setPalette(palette);
    titleLabel->setAutoFillBackground(true);

    geometry_.move(seekTrack, kSeekTrackLeft,
                   geometry_.height(titleLabel) + h * 0.1 + geometry_.top(titleLabel),
                   width - 2 * kSeekTrackLeft, h * 0.5);
    // Every layout puts the thumb back at the left end of the track.
    geometry_.move(seekThumb, kSeekTrackLeft, geometry_.top(seekTrack) - kSeekThumbOverhang,
                   kSeekThumbWidth, geometry_.height(seekTrack) + h * 0.2);

    showWithPointerOnSeekBar();
    syncLyrics();
    processPendingEvents();
}

void ControlWindow::centreOnScreen() {
    const ScreenMetrics &screen = geometry_.screen();
    geometry_.move(this, (screen.widthTwips - geometry_.width(this)) / 2,
                   (screen.heightTwips - geometry_.height(this)) / 2);
    showWindow();
    showWithPointerOnSeekBar();
}

void ControlWindow::showWithPointerOnSeekBar() {
    services_.pointer.showCursor(true);
    // Four twips, not pixels: the large layout's nudge is below one pixel and only decides
    // how a halfway value rounds.
    const double nudge = largeLayout_ ? 4 : 0;
    const ScreenMetrics &screen = geometry_.screen();
    const int y = wholeNumber((geometry_.top(this) + geometry_.height(this) / 5 * 4 + nudge) /
                              screen.twipsPerPixelY);
    const int x =
        wholeNumber((geometry_.left(this) + geometry_.width(this) / 2) / screen.twipsPerPixelX);
    services_.pointer.setCursorPos(x, y);
    showWindow();
    processPendingEvents();
}

} // namespace quillbox
