#pragma once

#include <QString>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup (QString lives in the global namespace),
// so a failing comparison shows the text rather than a dump of its bytes.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}
