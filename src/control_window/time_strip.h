#pragma once

#include "control_window/announcement_throttle.h"

#include <QHash>
#include <QStaticText>
#include <QString>
#include <QWidget>

namespace quillbox {

// The strip of plain text along the top of the control window: elapsed and total time while
// playing. It spans the window's width under the minimise and close buttons, and the tick
// changes its digits fourteen times a second; a QLabel would repaint its whole width each
// time, and with it both buttons. This strip lays its text out once per change and repaints
// only the span of characters that changed.
//
// Being drawn by hand, it tells assistive technology about its text itself (its face is in
// accessible_faces.cpp): a screen reader hears the new text a few times a second, not at every
// tick, and without assistive technology a change costs nothing more.
class TimeStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAnnounceIntervalMs = 500;

    explicit TimeStrip(QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The width of the text's first `length` characters, summed from each character's own
    // advance: the strip shows a handful of digits and separators, each measured once per font
    // instead of the whole text being shaped again at every tick.
    double advanceOf(const QString &text, qsizetype length);

    QString text_;
    QHash<QChar, double> advances_;
    QStaticText laidOut_;
    AnnouncementThrottle textChanges_;
};

} // namespace quillbox
