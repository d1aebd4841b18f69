#include "form1.h"

#include "platform/numbers.h"
#include "platform/pending_events.h"

namespace quillbox {

// The window drag by the time strip. The loop runs inside the press handler and follows the
// pointer until the release handler, run from inside the loop's event processing, clears
// Dragging. It waits for the next event (pointer motion, the release, a timer tick) between
// steps instead of polling, so a button held still costs no processor time.
void Form1::label1MouseDown(int, int, double X, double Y) {
    Dragging = true;
    const ScreenMetrics &screen = geometry_.screen();
    while (Dragging) {
        const QPoint at = services_.pointer.GetCursorPos();
        geometry_.move(this, at.x() * screen.twipsPerPixelX - X,
                       at.y() * screen.twipsPerPixelY - Y);
        waitForNextEvent();
    }
    // During video the home stays where it was, so ending the video brings the window back to
    // its place from before.
    if (!state_.VideoMode) {
        state_.HomeLeft = wholeNumber(geometry_.left(this));
        state_.HomeTop = wholeNumber(geometry_.top(this));
    }
}

void Form1::label1MouseUp(int, int, double, double) {
    Dragging = false;
}

} // namespace quillbox
