#include "control_window/control_window.h"

#include "platform/desktop/pending_events.h"
#include "text/numbers.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace quillbox {

void ControlWindow::layoutLarge() {
    applyLayout(16, 4, 2);
}

void ControlWindow::layoutCompact() {
    applyLayout(14, 3, 1);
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
void ControlWindow::applyLayout(int widthCells, int heightCells, int label3Cells) {
    const CellSize cell = services_.cell.measure(font());
    const double w = cell.w;
    const double h = cell.h;

    geometry_.setWidth(this, w * widthCells);
    geometry_.setHeight(this, h * heightCells);
    const double width = geometry_.width(this);

    geometry_.move(timeStrip, 0, 0, width, h * 0.9);
    if (state_.playState != PlayState::NoMedia) {
        setTitleLabelText(mediaTitle_);
        syncLyrics();
    } else {
        setTitleLabelText(aboutText());
        timeStrip->setText(aboutText());
    }

    geometry_.move(closeButton, width - 50 - w, 10, w - 50, h - 50);
    // The cell height, not its width, spaces the two buttons.
    geometry_.move(minimiseButton, geometry_.left(closeButton) - h + 50, 10, w - 50, h - 50);
    geometry_.move(titleLabel, 100, geometry_.height(timeStrip) + 30, width - 200, h * label3Cells);
    QPalette palette = titleLabel->palette();
    palette.setColor(QPalette::Window, QColor(128, 176, 0));
    titleLabel->setPalette(palette);
    titleLabel->setAutoFillBackground(true);

    geometry_.move(seekTrack, 200,
                   geometry_.height(titleLabel) + h * 0.1 + geometry_.top(titleLabel),
                   width - 200 - 200, h * 0.5);
    // Every layout puts the thumb back at the left end of the track.
    geometry_.move(seekThumb, 200, geometry_.top(seekTrack) - 20, 50,
                   geometry_.height(seekTrack) + h * 0.2);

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
    const double a = largeLayout_ ? 4 : 0;
    const ScreenMetrics &screen = geometry_.screen();
    const int y = wholeNumber((geometry_.top(this) + geometry_.height(this) / 5 * 4 + a) /
                              screen.twipsPerPixelY);
    const int x =
        wholeNumber((geometry_.left(this) + geometry_.width(this) / 2) / screen.twipsPerPixelX);
    services_.pointer.setCursorPos(x, y);
    showWindow();
    processPendingEvents();
}

} // namespace quillbox
