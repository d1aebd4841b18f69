#pragma once

#include "platform/desktop/screen_metrics.h"

#include <QFont>
#include <QString>

namespace quillbox {

// The width and height of a text in a font, in twips: its advance and the font's line height
// in whole pixels, converted with the screen's factors.
double textWidthTwips(const QFont &font, const QString &text, const ScreenMetrics &screen);
double textHeightTwips(const QFont &font, const QString &text, const ScreenMetrics &screen);

// The layout cell of the control window: the width and height of "■" in the window's font, in
// twips. Everything the layouts compute follows from it, so it is a seam of its own: tests fix
// it, the program measures it.
struct CellSize {
    double w = 0;
    double h = 0;
};

class CellMeasure {
public:
    virtual ~CellMeasure() = default;
    virtual CellSize measure(const QFont &font) = 0;
};

class FontCellMeasure : public CellMeasure {
public:
    explicit FontCellMeasure(const ScreenMetrics &screen) : screen_(screen) {}
    CellSize measure(const QFont &font) override;

private:
    ScreenMetrics screen_;
};

} // namespace quillbox
