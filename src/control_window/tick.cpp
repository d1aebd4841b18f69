#include "form1.h"

#include "media/time_codes.h"
#include "platform/pending_events.h"

#include <QLabel>
#include <QTimer>

namespace quillbox {

// One tick of Timer1. Every MediaPosition() and MediaLength() below is its own exchange with
// the service, in the order written, and a condition asks all its queries even when the first
// already decides it: the count and order of the queries is what the service sees.
void Form1::Timer1Tick() {
    const QString pos1 = FormatTime(channel_.MediaPosition());
    const QString len1 = FormatTime(channel_.MediaLength());
    setWindowTitle(pos1 + u'/' + len1 + QStringLiteral(" |") + FilePath);
    const QString pos2 = FormatTime(channel_.MediaPosition());
    const QString len2 = FormatTime(channel_.MediaLength());
    Label1->setText(QStringLiteral("  ") + pos2 + u'/' + len2);

    if (channel_.MediaLength() > 0 && state_.PlayState == 1 && !Gliding) {
        const double position = channel_.MediaPosition();
        const double length = channel_.MediaLength();
        const double travel = geometry_.width(Picture1) - geometry_.width(Picture2);
        geometry_.move(Picture2, 200 + position / length * travel, geometry_.top(Picture2));
    }

    if (isVisible() && isNormalState()) {
        advanceLyrics();
        if (Gliding)
            glideStep();
        const std::int32_t length = channel_.MediaLength();
        const std::int32_t position = channel_.MediaPosition();
        const bool lengthPositive = channel_.MediaLength() > 0;
        // The end of the media: the timer stops, the play state stays.
        if (length == position && lengthPositive)
            setTimer1Enabled(false);
    }

    // During video the control window hides itself after 60 ticks without input.
    if (isVisible() && isEnabled() && state_.PlayState == 1 && state_.VideoMode) {
        state_.IdleTicks += 1;
        if (state_.IdleTicks == 60) {
            state_.IdleTicks = 0;
            hide();
            services_.pointer.ShowCursor(false);
            setTimer1Enabled(false);
        }
    }

    // Audio only: slow down while minimised, speed up again once restored.
    if (!state_.VideoMode && (windowState() & Qt::WindowMinimized) && Timer1->interval() == 70)
        Timer1->setInterval(500);
    else if (!state_.VideoMode && isNormalState() && Timer1->interval() == 500)
        Timer1->setInterval(70);

    DoEvents();
}

} // namespace quillbox
