#include "form1.h"

#include "platform/numbers.h"

#include <QTimer>
#include <QWidget>

namespace quillbox {

namespace {

enum KeyCode : int {
    kEnter = 13,
    kEsc = 27,
    kSpace = 32,
    kLeft = 37,
    kRight = 39,
    kC = 67,
    kM = 77,
    kN = 78,
    kT = 84,
    kV = 86,
    kX = 88,
    kZ = 90,
    kF2 = 113,
    kF4 = 115,
};

constexpr int kShiftOnly = 1;

std::int32_t tenSecondsFrom(std::int32_t position, int direction) {
    return wholeNumber(static_cast<double>(position) + direction * 10000.0);
}

} // namespace

// The key table: rows tested in this order, the first that matches acts. Letters match by key
// code whatever the modifiers; only the arrow, M, N and T rows look at the mask. Every row but
// the first and the last counts as input and restarts the idle count of the video hide.
void Form1::formKeyDown(int KeyCode, int Shift) {
    if (KeyCode == kF4 || KeyCode == kEsc) {
        unload();
        return;
    }
    if (KeyCode == kSpace || KeyCode == kZ) {
        if (state_.PlayState == 1) {
            channel_.PauseMedia();
            state_.PlayState = 2;
            setTimer1Enabled(false);
        } else if (state_.PlayState == 2) {
            channel_.PlayMedia();
            state_.PlayState = 1;
            setTimer1Enabled(true);
        }
    } else if (KeyCode == kX) {
        channel_.SeekMedia(0);
        channel_.PlayMedia();
        SyncLyrics();
        state_.PlayState = 1;
        setTimer1Enabled(true);
    } else if (KeyCode == kF2 || KeyCode == kC) {
        channel_.SeekMedia(0);
        channel_.PauseMedia();
        geometry_.move(Picture2, 200, geometry_.top(Picture2));
        SyncLyrics();
        Timer1Tick();
        setTimer1Enabled(false);
        state_.PlayState = 2;
    } else if (KeyCode == kEnter || KeyCode == kV) {
        OpenFile();
    } else if ((KeyCode == kLeft || KeyCode == kRight) && Shift == kShiftOnly) {
        // The target is sent unchecked: the service lands a seek outside the media at its
        // nearest end.
        channel_.SeekMedia(tenSecondsFrom(channel_.MediaPosition(), KeyCode == kLeft ? -1 : 1));
        channel_.PlayMedia();
        // The jump plays the device, so a paused player must say it plays too: otherwise the
        // window shows it paused while it sounds, and the next Space plays instead of pausing.
        if (!channel_.MediaAlias.isEmpty()) {
            state_.PlayState = 1;
            setTimer1Enabled(true);
        }
        SyncLyrics();
        Timer1Tick();
    } else if (Shift == kShiftOnly) {
        // Shift alone: nothing but the idle count.
    } else if (KeyCode == kM) {
        command2Click();
    } else if (KeyCode == kN) {
        toggleLayout();
    } else if (KeyCode == kT) {
        // Nothing but the idle count.
    } else {
        return;
    }
    state_.IdleTicks = 0;
}

} // namespace quillbox
