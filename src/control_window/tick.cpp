#include "control_window/control_window.h"

#include "control_window/fixed_numbers.h"

#include "media/time_codes.h"
#include "platform/desktop/pending_events.h"
#include "platform/desktop/window_text.h"

#include <QLabel>
#include <QTimer>

namespace quillbox {

// One tick of tickTimer. Every position() and length() below is its own exchange with
// the service, in the order written, and a condition asks all its queries even when the first
// already decides it: the count and order of the queries is what the service sees.
void ControlWindow::tick() {
    const QString titlePosition = formatTime(player_.position());
    const QString titleLength = formatTime(player_.length());
    setWindowTitle(titlePosition + u'/' + titleLength + QStringLiteral(" |") +
                   windowText(player_.filePath()));
    const QString stripPosition = formatTime(player_.position());
    const QString stripLength = formatTime(player_.length());
    timeStrip->setText(QStringLiteral("  ") + stripPosition + u'/' + stripLength);

    if (player_.length() > 0 && player_.playState() == PlayState::Playing && !gliding_) {
        const double position = player_.position();
        const double length = player_.length();
        const double travel = geometry_.width(seekTrack) - geometry_.width(seekThumb);
        moveThumbTo(position / length * travel);
    }

    if (isVisible() && isNormalState()) {
        player_.advanceLyrics();
        if (gliding_)
            glideStep();
        const std::int32_t length = player_.length();
        const std::int32_t position = player_.position();
        const bool lengthPositive = player_.length() > 0;
        // The end of the media: the timer stops, the play state stays.
        if (length == position && lengthPositive)
            setTickTimerEnabled(false);
    }

    // During video the control window hides itself after a while without input.
    if (isVisible() && isEnabled() && player_.playState() == PlayState::Playing &&
        player_.videoMode()) {
        idleTicks_ += 1;
        if (idleTicks_ == kIdleTicksBeforeHide) {
            idleTicks_ = 0;
            hide();
            // Through the video window, which lowers the counter once for the whole spell and
            // takes the keys back.
            video_->controlWindowHidden();
            setTickTimerEnabled(false);
        }
    }

    // Audio only: slow down while minimised, speed up again once restored.
    if (!player_.videoMode() && (windowState() & Qt::WindowMinimized) &&
        tickTimer->interval() == kTickIntervalMs)
        tickTimer->setInterval(kMinimisedTickIntervalMs);
    else if (!player_.videoMode() && isNormalState() &&
             tickTimer->interval() == kMinimisedTickIntervalMs)
        tickTimer->setInterval(kTickIntervalMs);

    processPendingEvents();
}

} // namespace quillbox
