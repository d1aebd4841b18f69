#include "text/numbers.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>

namespace quillbox {

namespace {

bool isSkipped(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

double parseLeadingNumber(QStringView text) {
    // Collect the number's characters with the skipped ones left out, then let strtod read
    // them: it does the decimal conversion exactly.
    std::string number;
    enum class Stage { Sign, Mantissa, Fraction, ExponentSign, Exponent } stage = Stage::Sign;
    bool mantissaDigits = false;
    std::size_t beforeExponent = 0;

    for (QChar c : text) {
        if (isSkipped(c))
            continue;
        if ((stage == Stage::Sign && (c == u'+' || c == u'-')) ||
            (stage == Stage::ExponentSign && (c == u'+' || c == u'-'))) {
            number += char(c.unicode());
            stage = stage == Stage::Sign ? Stage::Mantissa : Stage::Exponent;
        } else if (isDigit(c)) {
            number += char(c.unicode());
            if (stage == Stage::Sign)
                stage = Stage::Mantissa;
            if (stage == Stage::ExponentSign)
                stage = Stage::Exponent;
            if (stage == Stage::Mantissa || stage == Stage::Fraction)
                mantissaDigits = true;
        } else if (c == u'.' && (stage == Stage::Sign || stage == Stage::Mantissa)) {
            number += '.';
            stage = Stage::Fraction;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && mantissaDigits &&
                   (stage == Stage::Mantissa || stage == Stage::Fraction)) {
            beforeExponent = number.size();
            number += 'e';
            stage = Stage::ExponentSign;
        } else {
            break;
        }
    }
    if (!mantissaDigits)
        return 0.0;
    // An exponent marker without digits after it is not part of the number.
    if (stage == Stage::ExponentSign ||
        (stage == Stage::Exponent && !isDigit(QChar(number.back()))))
        number.resize(beforeExponent);
    return std::strtod(number.c_str(), nullptr);
}

std::int32_t wholeNumber(double value) {
    if (std::isnan(value))
        return 0;
    // nearbyint honours the current rounding mode, which is round-half-to-even by default.
    const double rounded = std::nearbyint(value);
    if (rounded >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(rounded);
}

} // namespace quillbox
