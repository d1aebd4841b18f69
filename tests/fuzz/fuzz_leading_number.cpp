// Any text through the leading-number parser and the whole-number rounding. Bytes are read as
// Latin-1 (every character the parser knows is there); the text is also checked with its blanks
// taken out, which must not change the number, and with a tail after a stop character.

#include "fuzz_check.h"
#include "text/numbers.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

bool sameNumber(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const double value = quillbox::parseLeadingNumber(text);
    check(!std::isnan(value));

    QString withoutBlanks = text;
    withoutBlanks.remove(u' ').remove(u'\t').remove(u'\n');
    check(sameNumber(quillbox::parseLeadingNumber(withoutBlanks), value));

    // Reading stops at the first character that cannot continue a number: what follows a NUL,
    // which never can, is never read.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        check(sameNumber(quillbox::parseLeadingNumber(QStringView(text).first(nul)), value));

    const std::int32_t whole = quillbox::wholeNumber(value);
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    if (value >= kMax)
        check(whole == kMax);
    else if (value <= kMin)
        check(whole == kMin);
    else
        check(std::fabs(double(whole) - value) <= 0.5);
    return 0;
}
