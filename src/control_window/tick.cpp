#include "control_window/control_window.h"

#include "control_window/fixed_numbers.h"

#include "media/time_codes.h"
#include "platform/desktop/pending_events.h"

#include <QLabel>
#include <QTimer>

namespace quillbox {

// One tick of tickTimer. Every position() and length() below is its own exchange with
// the service, in the order written, and a condition asks all its queries even when the first
// already decides it: the count and order of the queries is what the service sees.
void ControlWindow::tick() {
    const QString titlePosition = formatTime(channel_.position());
    const QString titleLength = formatTime(channel_.length());
    setWindowTitle(titlePosition + u'/' + titleLength + QStringLiteral(" |") + filePath_);
    const QString stripPosition = formatTime(channel_.position());
    const QString stripLength = formatTime(channel_.length());
    timeStrip->setText(QStringLiteral("  ") + stripPosition + u'/' + stripLength);

    if (channel_.length() > 0 && state_.playState == PlayState::Playing && !gliding_) {
        const double position = channel_.position();
        const double length = channel_.length();
        const double travel = geometry_.width(seekTrack) - geometry_.width(seekThumb);
        moveThumbTo(position / length * travel);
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

    // During video the control window hides itself after a while without input.
    if (isVisible() && isEnabled() && state_.playState == PlayState::Playing && state_.videoMode) {
        state_.idleTicks += 1;
        if (state_.idleTicks == kIdleTicksBeforeHide) {
            state_.idleTicks = 0;
            hide();
            // Through the video window, which lowers the counter once for the whole spell and
            // takes the keys back.
            video_->controlWindowHidden();
            setTickTimerEnabled(false);
        }
    }

    // Audio only: slow down while minimised, speed up again once restored.
    if (!state_.videoMode && (windowState() & Qt::WindowMinimized) &&
        tickTimer->interval() == kTickIntervalMs)
        tickTimer->setInterval(kMinimisedTickIntervalMs);
    else if (!state_.videoMode && isNormalState() &&
             tickTimer->interval() == kMinimisedTickIntervalMs)
        tickTimer->setInterval(kTickIntervalMs);

    processPendingEvents();
}

} // namespace quillbox
