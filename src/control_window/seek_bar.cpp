#include "form1.h"

#include "platform/numbers.h"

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

void Form1::setThumbColour(const QColor &colour) {
    QPalette palette = Picture2->palette();
    palette.setColor(QPalette::Window, colour);
    Picture2->setPalette(palette);
}

static int sign(std::int32_t value) {
    return (value > 0) - (value < 0);
}

void Form1::picture1MouseDown(int, int, double X, double) {
    if (state_.PlayState != 1)
        return;
    GlidePos = wholeNumber(geometry_.left(Picture2) - 200);
    GlideTarget = wholeNumber(X);
    Gliding = true;
    state_.IdleTicks = 0;
    setTimer1Enabled(true);
}

void Form1::glideStep() {
    const double W = geometry_.width(Picture1);
    geometry_.move(Picture2, GlidePos + 200, geometry_.top(Picture2));
    setThumbColour(QColor(125, 125, 125));
    GlidePos = wholeNumber(GlidePos + sign(GlideTarget - GlidePos) * W / 100);
    if (W / 100 > std::abs(static_cast<double>(GlidePos) - GlideTarget)) {
        geometry_.move(Picture2, GlideTarget + 200, geometry_.top(Picture2));
        setThumbColour(Qt::white);
        Gliding = false;
        channel_.SeekMedia(
            wholeNumber(channel_.MediaLength() * ((geometry_.left(Picture2) - 200) / W)));
        channel_.PlayMedia();
        SyncLyrics();
    }
}

void Form1::picture1MouseUp(int, int, double, double) {
    if (state_.PlayState != 1)
        return;
    Gliding = false;
    setThumbColour(Qt::white);
    const double W = geometry_.width(Picture1);
    channel_.SeekMedia(
        wholeNumber(channel_.MediaLength() * ((geometry_.left(Picture2) - 200) / W)));
    channel_.PlayMedia();
    setTimer1Enabled(true);
    state_.IdleTicks = 0;
    SyncLyrics();
}

} // namespace quillbox
