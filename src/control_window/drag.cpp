#include "control_window/control_window.h"

#include "platform/desktop/pending_events.h"
#include "text/numbers.h"

namespace quillbox {

// The window drag by the time strip. The loop runs inside the press handler and follows the
// pointer until the release handler, run from inside the loop's event processing, clears
// dragging_. It waits for the next event (pointer motion, the release, a timer tick) between
// steps instead of polling, so a button held still costs no processor time.
void ControlWindow::timeStripMouseDown(int, int, double pressX, double pressY) {
    dragging_ = true;
    const ScreenMetrics &screen = geometry_.screen();
    while (dragging_) {
        const QPoint at = services_.pointer.cursorPos();
        geometry_.move(this, at.x() * screen.twipsPerPixelX - pressX,
                       at.y() * screen.twipsPerPixelY - pressY);
        waitForNextEvent();
    }
    // During video the home stays where it was, so ending the video brings the window back to
    // its place from before.
    if (!player_.videoMode())
        setHome(wholeNumber(geometry_.left(this)), wholeNumber(geometry_.top(this)));
}

void ControlWindow::timeStripMouseUp(int, int, double, double) {
    dragging_ = false;
}

} // namespace quillbox
