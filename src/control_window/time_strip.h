#pragma once

#include <QStaticText>
#include <QString>
#include <QWidget>

namespace quillbox {

// The strip of plain text along the top of the control window: elapsed and total time while
// playing. It spans the window's width under the minimise and close buttons, and the tick
// changes its digits fourteen times a second; a QLabel would repaint its whole width each
// time, and with it both buttons. This strip lays its text out once per change and repaints
// only the span of characters that changed.
class TimeStrip : public QWidget {
public:
    explicit TimeStrip(QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString text_;
    QStaticText laidOut_;
};

} // namespace quillbox
