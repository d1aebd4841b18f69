/*
 * Two palette helpers: one gives a widget a flat background colour, the other sets only its text
 * colour, each by editing a copy of the widget's palette and setting it back.
 */
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace quillbox {

// A control whose background is one flat colour.
inline void paintFlat(QWidget *widget, const QColor &background) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    widget->setPalette(palette);
    // Without auto-fill, a child widget leaves the palette's Window colour unpainted behind
    // itself.
    widget->setAutoFillBackground(true);
}

inline void setTextColour(QWidget *widget, const QColor &text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

} // namespace quillbox
