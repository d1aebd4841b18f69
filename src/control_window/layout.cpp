#include "form1.h"

#include "platform/numbers.h"
#include "platform/pending_events.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace quillbox {

void Form1::LayoutLarge() {
    applyLayout(16, 4, 2);
}

void Form1::LayoutCompact() {
    applyLayout(14, 3, 1);
}

void Form1::toggleLayout() {
    LargeLayout = !LargeLayout;
    if (LargeLayout)
        LayoutLarge();
    else
        LayoutCompact();
}

// Both layouts, in twips, from the cell w x h. Later steps read back what earlier steps set
// (the window width, Command1's left, Label3's top and height), so every control lands on
// whole pixels the same way the values it depends on did.
void Form1::applyLayout(int widthCells, int heightCells, int label3Cells) {
    const CellSize cell = services_.cell.measure(font());
    const double w = cell.w;
    const double h = cell.h;

    geometry_.setWidth(this, w * widthCells);
    geometry_.setHeight(this, h * heightCells);
    const double width = geometry_.width(this);

    geometry_.move(Label1, 0, 0, width, h * 0.9);
    if (state_.PlayState != 0) {
        setLabel3Text(MediaTitle);
        SyncLyrics();
    } else {
        setLabel3Text(aboutText());
        Label1->setText(aboutText());
    }

    geometry_.move(Command1, width - 50 - w, 10, w - 50, h - 50);
    // The cell height, not its width, spaces the two buttons.
    geometry_.move(Command2, geometry_.left(Command1) - h + 50, 10, w - 50, h - 50);
    geometry_.move(Label3, 100, geometry_.height(Label1) + 30, width - 200, h * label3Cells);
    QPalette palette = Label3->palette();
    palette.setColor(QPalette::Window, QColor(128, 176, 0));
    Label3->setPalette(palette);
    Label3->setAutoFillBackground(true);

    geometry_.move(Picture1, 200, geometry_.height(Label3) + h * 0.1 + geometry_.top(Label3),
                   width - 200 - 200, h * 0.5);
    // Every layout puts the thumb back at the left end of the track.
    geometry_.move(Picture2, 200, geometry_.top(Picture1) - 20, 50,
                   geometry_.height(Picture1) + h * 0.2);

    MouseMoveShow();
    SyncLyrics();
    DoEvents();
}

void Form1::FormMove() {
    const ScreenMetrics &screen = geometry_.screen();
    geometry_.move(this, (screen.widthTwips - geometry_.width(this)) / 2,
                   (screen.heightTwips - geometry_.height(this)) / 2);
    showWindow();
    MouseMoveShow();
}

void Form1::MouseMoveShow() {
    services_.pointer.ShowCursor(true);
    // Four twips, not pixels: the large layout's nudge is below one pixel and only decides
    // how a halfway value rounds.
    const double a = LargeLayout ? 4 : 0;
    const ScreenMetrics &screen = geometry_.screen();
    const int y = wholeNumber((geometry_.top(this) + geometry_.height(this) / 5 * 4 + a) /
                              screen.twipsPerPixelY);
    const int x =
        wholeNumber((geometry_.left(this) + geometry_.width(this) / 2) / screen.twipsPerPixelX);
    services_.pointer.SetCursorPos(x, y);
    showWindow();
    DoEvents();
}

} // namespace quillbox
