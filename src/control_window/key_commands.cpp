#include "control_window/control_window.h"

#include "platform/desktop/key_codes.h"

namespace quillbox {

namespace {

constexpr std::int32_t kJumpMs = 10000;

} // namespace

// The key table: rows tested in this order, the first that matches acts. Letters match by key
// code whatever the modifiers; only the arrow, M, N and T rows look at the mask. Every row but
// the first and the last counts as input and restarts the idle count of the video hide, after
// the command: a stop's own display tick counts like any other.
void ControlWindow::keyDown(int keyCode, int modifiers) {
    if (keyCode == Key::F4 || keyCode == Key::Escape) {
        unload();
        return;
    }
    if (keyCode == Key::Space || keyCode == Key::Z) {
        player_.togglePause();
    } else if (keyCode == Key::X) {
        player_.restart();
    } else if (keyCode == Key::F2 || keyCode == Key::C) {
        player_.stop();
    } else if (keyCode == Key::Enter || keyCode == Key::V) {
        openFile();
    } else if ((keyCode == Key::Left || keyCode == Key::Right) && modifiers == Modifier::Shift) {
        player_.jumpBy(keyCode == Key::Left ? -kJumpMs : kJumpMs);
    } else if (modifiers == Modifier::Shift) {
        // Shift alone: nothing but the idle count.
    } else if (keyCode == Key::M) {
        minimiseButtonClick();
    } else if (keyCode == Key::N) {
        toggleLayout();
    } else if (keyCode == Key::T) {
        // Nothing but the idle count.
    } else {
        return;
    }
    idleTicks_ = 0;
}

} // namespace quillbox
