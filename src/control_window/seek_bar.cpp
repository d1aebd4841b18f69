#include "control_window/control_window.h"

#include "text/numbers.h"

#include <QPalette>
#include <QTimer>

namespace quillbox {

// The seek bar. A press on the track does not jump: the thumb glides towards the pressed
// point, one step of 1 % of the track per tick, grey while it moves, and playback moves to the
// thumb's place when it arrives or when the button comes up, whichever is first.
//
//   idle --press while playing--> gliding --arrival (glide step) or release--> idle
//
// Thumb to position divides by the track width W, while the tick's position to thumb divides
// by W - thumb width; the two differ on purpose, as the player always has.

void ControlWindow::setThumbColour(const QColor &colour) {
    QPalette palette = seekThumb->palette();
    palette.setColor(QPalette::Window, colour);
    seekThumb->setPalette(palette);
}

static int sign(std::int32_t value) {
    return (value > 0) - (value < 0);
}

void ControlWindow::seekTrackMouseDown(int, int, double X, double) {
    if (state_.playState != PlayState::Playing)
        return;
    glidePosition_ = wholeNumber(geometry_.left(seekThumb) - 200);
    glideTarget_ = wholeNumber(X);
    gliding_ = true;
    state_.idleTicks = 0;
    setTickTimerEnabled(true);
}

void ControlWindow::glideStep() {
    const double W = geometry_.width(seekTrack);
    geometry_.move(seekThumb, glidePosition_ + 200, geometry_.top(seekThumb));
    setThumbColour(QColor(125, 125, 125));
    glidePosition_ = wholeNumber(glidePosition_ + sign(glideTarget_ - glidePosition_) * W / 100);
    if (W / 100 > std::abs(static_cast<double>(glidePosition_) - glideTarget_)) {
        geometry_.move(seekThumb, glideTarget_ + 200, geometry_.top(seekThumb));
        setThumbColour(Qt::white);
        gliding_ = false;
        channel_.seek(wholeNumber(channel_.length() * ((geometry_.left(seekThumb) - 200) / W)));
        channel_.play();
        syncLyrics();
    }
}

void ControlWindow::seekTrackMouseUp(int, int, double, double) {
    if (state_.playState != PlayState::Playing)
        return;
    gliding_ = false;
    setThumbColour(Qt::white);
    const double W = geometry_.width(seekTrack);
    channel_.seek(wholeNumber(channel_.length() * ((geometry_.left(seekThumb) - 200) / W)));
    channel_.play();
    setTickTimerEnabled(true);
    state_.idleTicks = 0;
    syncLyrics();
}

} // namespace quillbox
