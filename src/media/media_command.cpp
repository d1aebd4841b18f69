/*
 * Splits one command text into verb, device and keywords and checks them against the vocabulary.
 * The verb runs up to a blank or a quote and is looked up in kVerbs. The device is a quoted or
 * bare name, and the rest is split into words and checked by each verb's grammar. The device view
 * points into the text, so the text must outlive the result.
 */
#include "media/media_command.h"

#include <array>
#include <optional>

namespace quillbox {
namespace {

using Action = MediaCommand::Action;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only the command's bytes are lowered, so each keyword passed here must be lowercase: "PLAY"
// matches "play", a keyword "Play" matches nothing.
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
    qsizetype i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+'))
        negative = token[i++] == '-';
    // Eighteen digits stay below 10^18, under the int64 limit, so the sum cannot overflow; "-"
    // alone, "+" alone and any 19-digit number give no value.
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

// Splits the text after the device name into at most four blank-separated keywords.
struct Keywords {
    std::array<QByteArrayView, 4> words;
    int count = 0;
    bool tooMany = false;
};

Keywords splitKeywords(QByteArrayView rest) {
    Keywords k;
    qsizetype i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && isBlank(rest[i]))
            ++i;
        const qsizetype start = i;
        while (i < rest.size() && !isBlank(rest[i]))
            ++i;
        if (i == start)
            break;
        // Four slots are one more than the longest grammar needs, so a fourth word still fails the
        // count checks; a fifth sets tooMany.
        if (k.count == int(k.words.size())) {
            k.tooMany = true;
            break;
        }
        k.words[k.count++] = rest.sliced(start, i - start);
    }
    return k;
}

struct VerbRow {
    const char *verb;
    Action action; // for status and set the keywords refine it
};

constexpr std::array<VerbRow, 9> kVerbs{{
    {"open", Action::Open},
    {"close", Action::Close},
    {"play", Action::Play},
    {"pause", Action::Pause},
    {"seek", Action::Seek},
    {"status", Action::StatusLength},
    {"set", Action::SetMilliseconds},
    {"window", Action::WindowHandle},
    {"put", Action::PutDestination},
}};

} // namespace

ParsedCommand parseMediaCommand(QByteArrayView text) {
    ParsedCommand out;
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const qsizetype verbStart = i;
    // A quote ends the verb too, so play"/a.mp3" yields the verb play.
    while (i < text.size() && !isBlank(text[i]) && text[i] != '"')
        ++i;
    const QByteArrayView verb = text.sliced(verbStart, i - verbStart);

    const VerbRow *row = nullptr;
    for (const VerbRow &r : kVerbs) {
        if (equalsIgnoringCase(verb, r.verb))
            row = &r;
    }
    // An empty verb, from empty text or text starting with a quote, also lands here.
    if (!row) {
        out.result = MediaService::UnknownCommand;
        return out;
    }
    out.command.action = row->action;

    while (i < text.size() && isBlank(text[i]))
        ++i;
    QByteArrayView rest;
    if (i < text.size() && text[i] == '"') {
        // Keywords never hold a quote, so the last quote of the command closes the name.
        const qsizetype close = text.lastIndexOf('"');
        // A lone quote finds itself as the last one: play "/a.mp3 has no closing quote.
        if (close == i) {
            out.result = MediaService::NoSuchDevice;
            return out;
        }
        // Example: seek "/x/a"b.mp3" to 5 gives device /x/a"b.mp3 and rest " to 5"; a quoted
        // keyword would be swallowed into the name.
        out.command.device = text.sliced(i + 1, close - i - 1);
        rest = text.sliced(close + 1);
    } else {
        const qsizetype start = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        out.command.device = text.sliced(start, i - start);
        rest = text.sliced(i);
    }
    // Covers "" and a verb with nothing after it, such as close.
    if (out.command.device.isEmpty()) {
        out.result = MediaService::NoSuchDevice;
        return out;
    }

    const Keywords k = splitKeywords(rest);
    auto word = [&k](int n, const char *expected) {
        return n < k.count && equalsIgnoringCase(k.words[n], expected);
    };
    auto fail = [&out](MediaService::Result r) {
        out.result = r;
        return out;
    };
    if (k.tooMany)
        return fail(MediaService::BadKeyword);

    switch (row->action) {
    case Action::Open:
    case Action::Close:
    case Action::Play:
    case Action::Pause:
    case Action::PutDestination:
        // Put needs exactly the word destination; the other four take no keyword at all.
        if (row->action == Action::PutDestination ? !(k.count == 1 && word(0, "destination"))
                                                  : k.count != 0)
            return fail(MediaService::BadKeyword);
        return out;
    case Action::Seek:
    case Action::WindowHandle: {
        const char *keyword = row->action == Action::Seek ? "to" : "handle";
        // Keyword checked before number: seek x to gives BadKeyword, seek x to abc gives
        // BadNumber.
        if (!(k.count == 2 && word(0, keyword)))
            return fail(MediaService::BadKeyword);
        const std::optional<std::int64_t> n = wholeDecimal(k.words[1]);
        // Only a window handle must be non-negative; seek accepts -500.
        if (!n || (row->action == Action::WindowHandle && *n < 0))
            return fail(MediaService::BadNumber);
        out.command.number = *n;
        return out;
    }
    case Action::StatusLength:
        // The status row enters as StatusLength and is changed to StatusPosition by its keyword.
        if (k.count == 1 && word(0, "length"))
            return out;
        if (k.count == 1 && word(0, "position")) {
            out.command.action = Action::StatusPosition;
            return out;
        }
        return fail(MediaService::BadKeyword);
    case Action::SetMilliseconds:
        // Example: set x TIME FORMAT ms passes; set x time format ms extra has four words and
        // fails.
        if (k.count == 3 && word(0, "time") && word(1, "format") &&
            (word(2, "milliseconds") || word(2, "ms")))
            return out;
        return fail(MediaService::BadKeyword);
    case Action::StatusPosition:
        break;
    }
    return fail(MediaService::BadKeyword);
}

} // namespace quillbox
