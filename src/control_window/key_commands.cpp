#include "control_window/control_window.h"

#include "platform/desktop/key_codes.h"
#include "text/numbers.h"

#include <QTimer>
#include <QWidget>

namespace quillbox {

namespace {

std::int32_t tenSecondsFrom(std::int32_t position, int direction) {
    return wholeNumber(static_cast<double>(position) + direction * 10000.0);
}

} // namespace

// The key table: rows tested in this order, the first that matches acts. Letters match by key
// code whatever the modifiers; only the arrow, M, N and T rows look at the mask. Every row but
// the first and the last counts as input and restarts the idle count of the video hide.
void ControlWindow::keyDown(int keyCode, int modifiers) {
    if (keyCode == Key::F4 || keyCode == Key::Escape) {
        unload();
        return;
    }
    if (keyCode == Key::Space || keyCode == Key::Z) {
        if (state_.playState == PlayState::Playing) {
            channel_.pause();
            state_.playState = PlayState::Paused;
            setTickTimerEnabled(false);
        } else if (state_.playState == PlayState::Paused) {
            channel_.play();
            state_.playState = PlayState::Playing;
            setTickTimerEnabled(true);
        }
    } else if (keyCode == Key::X) {
        channel_.seek(0);
        channel_.play();
        syncLyrics();
        state_.playState = PlayState::Playing;
        setTickTimerEnabled(true);
    } else if (keyCode == Key::F2 || keyCode == Key::C) {
        channel_.seek(0);
        channel_.pause();
        moveThumbTo(0);
        syncLyrics();
        tick();
        setTickTimerEnabled(false);
        state_.playState = PlayState::Paused;
    } else if (keyCode == Key::Enter || keyCode == Key::V) {
        openFile();
    } else if ((keyCode == Key::Left || keyCode == Key::Right) && modifiers == Modifier::Shift) {
        jumpTo(tenSecondsFrom(channel_.position(), keyCode == Key::Left ? -1 : 1));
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
    state_.idleTicks = 0;
    emit commandDone();
}

void ControlWindow::jumpTo(std::int32_t ms) {
    // The target is sent unchecked: the service lands a seek outside the media at its nearest
    // end.
    channel_.seek(ms);
    channel_.play();
    // The jump plays the device, so a paused player must say it plays too: otherwise the
    // window shows it paused while it sounds, and the next Space plays instead of pausing.
    if (!channel_.deviceName.isEmpty()) {
        state_.playState = PlayState::Playing;
        setTickTimerEnabled(true);
    }
    syncLyrics();
    tick();
}

} // namespace quillbox
