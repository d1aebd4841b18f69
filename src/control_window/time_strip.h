#pragma once

#include "control_window/announcement_throttle.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QStaticText>
#include <QString>
#include <QWidget>

namespace quillbox {

// The strip of plain text along the top of the control window: elapsed and total time while
// playing. It spans the window's width under the minimise and close buttons, and the tick
// changes its digits fourteen times a second; a QLabel would repaint its whole width each
// time, and with it both buttons. This strip repaints only the span of characters that changed,
// and draws the tick's times (digits and separators, which no font joins or kerns) from glyphs
// looked up once per font instead of shaping the line anew; any other text is laid out whole.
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
    double advanceOf(QChar c);
    void layOut();
    // Lays the text out as a run of glyphs of the font's own; false when some character is not
    // a time's or the font lacks its glyph.
    bool layOutAsTime(const QString &text);
    void forgetFont();

    QString text_;
    QHash<QChar, double> advances_;
    QRawFont rawFont_;
    double baseline_ = 0; // of rawFont_, from the strip's top
    QHash<QChar, quint32> glyphs_;
    // The text as glyphs, when layOutAsTime took it; otherwise laidOut_ holds it.
    bool drawnAsGlyphs_ = false;
    QList<quint32> runGlyphs_;
    QList<QPointF> runPositions_;
    QStaticText laidOut_;
    AnnouncementThrottle textChanges_;
};

} // namespace quillbox
