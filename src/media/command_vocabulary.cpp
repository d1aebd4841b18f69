/*
 * Translates media command texts to actions and back through one vocabulary table.
 * parseMediaCommand reads the verb, then a quoted or bare device name, then splits up to four
 * blank-separated words. It takes the first understood row whose verb and keywords match, ignoring
 * case, and reads a last decimal word when that row takes an argument. composeMediaCommand writes
 * the first row of an action as verb, device, keywords and number.
 */
#include "media/command_vocabulary.h"

#include <optional>

namespace quillbox {
namespace {

using Action = MediaCommand::Action;
using Argument = CommandArgument;

// Composing uses the first row of an action, so "milliseconds" is written while parsing also
// accepts "ms". A row whose last field is false is composed but never parsed: "set volume 5" fits
// none of the other set rows and ends as BadKeyword.
constexpr CommandRow kVocabulary[] = {
    {Action::Open, "open", {}, Argument::None, true},
    {Action::Close, "close", {}, Argument::None, true},
    {Action::Play, "play", {}, Argument::None, true},
    {Action::Pause, "pause", {}, Argument::None, true},
    {Action::Seek, "seek", {"to"}, Argument::Number, true},
    {Action::StatusLength, "status", {"length"}, Argument::None, true},
    {Action::StatusPosition, "status", {"position"}, Argument::None, true},
    {Action::SetMilliseconds, "set", {"time", "format", "milliseconds"}, Argument::None, true},
    {Action::SetMilliseconds, "set", {"time", "format", "ms"}, Argument::None, true},
    {Action::WindowHandle, "window", {"handle"}, Argument::WindowNumber, true},
    {Action::PutDestination, "put", {"destination"}, Argument::None, true},
    {Action::SetVolume, "set", {"volume"}, Argument::Number, false},
};

// Keywords, plus one argument.
constexpr int kMostWords = 4;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only A to Z in the input are folded, so a keyword matches only if it is written in lower case.
bool equalsIgnoringCase(QByteArrayView a, const char *keyword) {
    const QByteArrayView b(keyword);
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

// A whole decimal number with an optional sign; 18 digits at most, so it always fits.
std::optional<std::int64_t> wholeDecimal(QByteArrayView token) {
    // Example: "-42" sets negative, reads 42 and returns -42. A lone sign or an empty token leaves
    // nothing after the sign and gives nullopt. Eighteen digits stay below 10^18, well within 64
    // bits.
    qsizetype i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+'))
        negative = token[i++] == '-';
    if (i == token.size() || token.size() - i > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9')
            return std::nullopt;
        value = value * 10 + (token[i] - '0');
    }
    return negative ? -value : value;
}

// The blank-separated words after the device name.
struct Words {
    std::array<QByteArrayView, kMostWords> words;
    int count = 0;
    bool tooMany = false;
};

// Leading and trailing blanks add no empty word. A fifth word sets tooMany instead of being
// stored, and the parser then fails.
Words splitWords(QByteArrayView rest) {
    Words w;
    qsizetype i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && isBlank(rest[i]))
            ++i;
        const qsizetype start = i;
        while (i < rest.size() && !isBlank(rest[i]))
            ++i;
        if (i == start)
            break;
        if (w.count == kMostWords) {
            w.tooMany = true;
            break;
        }
        w.words[w.count++] = rest.sliced(start, i - start);
    }
    return w;
}

// Keyword slots are filled from the front, and the first null ends the list.
int keywordCount(const CommandRow &row) {
    int n = 0;
    while (n < int(row.keywords.size()) && row.keywords[n])
        ++n;
    return n;
}

// The row's keywords and nothing else, or them and one more word for its argument.
bool wordsFit(const CommandRow &row, const Words &w) {
    const int keywords = keywordCount(row);
    // Example: seek has one keyword and a Number argument, so "to 500" fits with two words, while
    // "to" alone or "to 500 x" does not.
    if (w.count != keywords + (row.argument == Argument::None ? 0 : 1))
        return false;
    for (int n = 0; n < keywords; ++n) {
        if (!equalsIgnoringCase(w.words[n], row.keywords[n]))
            return false;
    }
    return true;
}

} // namespace

QString deviceNameFor(const QString &path) {
    return u'"' + path + u'"';
}

// An action with no row gives an empty text.
QString composeMediaCommand(Action action, const QString &device, std::int64_t number) {
    for (const CommandRow &row : kVocabulary) {
        if (row.action != action)
            continue;
        QString text = QLatin1String(row.verb) + u' ' + device;
        for (const char *keyword : row.keywords) {
            if (keyword)
                text += u' ' + QLatin1String(keyword);
        }
        if (row.argument != Argument::None)
            text += u' ' + QString::number(number);
        return text;
    }
    return {};
}

ParsedCommand parseMediaCommand(QByteArrayView text) {
    ParsedCommand out;
    auto fail = [&out](MediaService::Result r) {
        out.result = r;
        return out;
    };

    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const qsizetype verbStart = i;
    // The verb also stops at a quote, so `open"a.mp3"` still reads "open" as its verb.
    while (i < text.size() && !isBlank(text[i]) && text[i] != '"')
        ++i;
    const QByteArrayView verb = text.sliced(verbStart, i - verbStart);
    bool knownVerb = false;
    for (const CommandRow &row : kVocabulary)
        knownVerb = knownVerb || (row.understood && equalsIgnoringCase(verb, row.verb));
    if (!knownVerb)
        return fail(MediaService::UnknownCommand);

    while (i < text.size() && isBlank(text[i]))
        ++i;
    QByteArrayView rest;
    if (i < text.size() && text[i] == '"') {
        // Keywords never hold a quote, so the last quote of the command closes the name.
        const qsizetype close = text.lastIndexOf('"');
        if (close == i)
            return fail(MediaService::NoSuchDevice);
        out.command.device = text.sliced(i + 1, close - i - 1);
        rest = text.sliced(close + 1);
    } else {
        const qsizetype start = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        out.command.device = text.sliced(start, i - start);
        rest = text.sliced(i);
    }
    // A bare command such as "play" or an empty name `play ""` leaves no device.
    if (out.command.device.isEmpty())
        return fail(MediaService::NoSuchDevice);

    const Words words = splitWords(rest);
    if (words.tooMany)
        return fail(MediaService::BadKeyword);
    for (const CommandRow &row : kVocabulary) {
        if (!row.understood || !equalsIgnoringCase(verb, row.verb) || !wordsFit(row, words))
            continue;
        out.command.action = row.action;
        if (row.argument == Argument::None)
            return out;
        // The argument is always the last word, because wordsFit counted one word beyond the
        // keywords. A window number below zero is refused.
        const std::optional<std::int64_t> n = wholeDecimal(words.words[words.count - 1]);
        if (!n || (row.argument == Argument::WindowNumber && *n < 0))
            return fail(MediaService::BadNumber);
        out.command.number = *n;
        return out;
    }
    // Reached when the verb is known but no understood row fits the words, for example "status x
    // position".
    return fail(MediaService::BadKeyword);
}

} // namespace quillbox
