#include "control_window/control_window.h"

#include "media/time_codes.h"
#include "platform/desktop/pending_events.h"

#include <QLabel>
#include <QTimer>

namespace quillbox {

// One tick of tickTimer. Every position() and length() below is its own exchange with
// the service, in the order written, and a condition asks all its queries even when the first
// already decides it: the count and order of the queries is what the service sees.
void ControlWindow::tick() {
    const QString pos1 = formatTime(channel_.position());
    const QString len1 = formatTime(channel_.length());
    setWindowTitle(pos1 + u'/' + len1 + QStringLiteral(" |") + filePath_);
    const QString pos2 = formatTime(channel_.position());
    const QString len2 = formatTime(channel_.length());
    timeStrip->setText(QStringLiteral("  ") + pos2 + u'/' + len2);

    if (channel_.length() > 0 && state_.playState == PlayState::Playing && !gliding_) {
        const double position = channel_.position();
        const double length = channel_.length();
        const double travel = geometry_.width(seekTrack) - geometry_.width(seekThumb);
        geometry_.move(seekThumb, 200 + position / length * travel, geometry_.top(seekThumb));
    }

    if (isVisible() && isNormalState()) {
        advanceLyrics();
        if (gliding_)
            glideStep();
        const std::int32_t length = channel_.length();
        const std::int32_t position = channel_.position();
        const bool lengthPositive = channel_.length() > 0;
        // The end of the media: the timer stops, the play state stays.
        if (length == position && lengthPositive)
            setTickTimerEnabled(false);
    }

    // During video the control window hides itself after 60 ticks without input.
    if (isVisible() && isEnabled() && state_.playState == PlayState::Playing && state_.videoMode) {
        state_.idleTicks += 1;
        if (state_.idleTicks == 60) {
            state_.idleTicks = 0;
            hide();
            services_.pointer.showCursor(false);
            setTickTimerEnabled(false);
        }
    }

    // Audio only: slow down while minimised, speed up again once restored.
    if (!state_.videoMode && (windowState() & Qt::WindowMinimized) && tickTimer->interval() == 70)
        tickTimer->setInterval(500);
    else if (!state_.videoMode && isNormalState() && tickTimer->interval() == 500)
        tickTimer->setInterval(70);

    processPendingEvents();
}

} // namespace quillbox
