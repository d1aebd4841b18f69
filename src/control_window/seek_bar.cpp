#include "control_window/control_window.h"

#include "control_window/fixed_numbers.h"

#include "text/numbers.h"

#include <QPalette>
#include <QTimer>
#include <algorithm>

namespace quillbox {

// The seek bar. A press on the track does not jump: the thumb glides towards the pressed
// point, one step of 1 % of the track per tick, grey while it moves, and playback moves to the
// thumb's place when it arrives or when the button comes up, whichever is first.
//
//              press while playing               arrival (glide step) or release
//   resting ----------------------> gliding ---------------------------------> resting
//                                                  (seek to the thumb, play)
//
// Thumb to position divides by the whole track width, while the tick's position to thumb
// divides by the track width less the thumb's: a thumb moved to the track's right end seeks
// short of the end, and a file played to its end leaves the thumb inside the track.

void ControlWindow::setThumbColour(const QColor &colour) {
    QPalette palette = seekThumb->palette();
    palette.setColor(QPalette::Window, colour);
    seekThumb->setPalette(palette);
}

static int sign(std::int32_t value) {
    return (value > 0) - (value < 0);
}

double ControlWindow::thumbOffset() const {
    return geometry_.left(seekThumb) - kSeekTrackLeft;
}

void ControlWindow::moveThumbTo(double offset) {
    geometry_.move(seekThumb, kSeekTrackLeft + offset, geometry_.top(seekThumb));
}

void ControlWindow::seekToThumb() {
    player_.seekToFraction(thumbOffset() / geometry_.width(seekTrack));
}

void ControlWindow::seekTrackMouseDown(int, int, double x, double) {
    if (player_.playState() != PlayState::Playing)
        return;
    glidePosition_ = wholeNumber(thumbOffset());
    glideTarget_ = wholeNumber(x);
    gliding_ = true;
    idleTicks_ = 0;
    setTickTimerEnabled(true);
}

void ControlWindow::glideStep() {
    const double step = geometry_.width(seekTrack) / 100;
    moveThumbTo(glidePosition_);
    setThumbColour(QColor(125, 125, 125));
    glidePosition_ = wholeNumber(glidePosition_ + sign(glideTarget_ - glidePosition_) * step);
    if (step > std::abs(static_cast<double>(glidePosition_) - glideTarget_)) {
        moveThumbTo(glideTarget_);
        setThumbColour(Qt::white);
        gliding_ = false;
        seekToThumb();
    }
}

void ControlWindow::releaseThumb() {
    gliding_ = false;
    setThumbColour(Qt::white);
    // The display follows the position again before the lyrics are re-synced with the seek.
    setTickTimerEnabled(true);
    idleTicks_ = 0;
}

void ControlWindow::seekTrackMouseUp(int, int, double, double) {
    if (player_.playState() != PlayState::Playing)
        return;
    releaseThumb();
    seekToThumb();
}

// No glide: the value names the place exactly, and the tick brings the thumb there. A value
// outside the media lands at its nearer end, as the thumb cannot leave the track.
void ControlWindow::setSeekBarValue(double ms) {
    if (player_.playState() != PlayState::Playing)
        return;
    const std::int32_t length = player_.length();
    if (length <= 0)
        return;
    releaseThumb();
    player_.seekToFraction(std::clamp(ms / length, 0.0, 1.0));
}

} // namespace quillbox
