#include "text/code_page.h"

#include <QStringDecoder>
#include <array>
#include <memory>
#include <mutex>

namespace quillbox {

namespace {

// ICU's table under its Windows name; glibc's SHIFT_JIS is a different table.
constexpr const char *kCp932Name = "windows-31j";

// Decoding one pair through ICU costs a converter call; the tag reader decodes pairs one at a
// time, so each lead byte's row of 256 codes is decoded once and kept.
class PairTable {
public:
    QChar lookup(std::uint8_t lead, std::uint8_t trail) {
        const std::size_t row = lead - 0x80;
        std::call_once(rowsReady_[row], [&] { fillRow(lead); });
        return rows_[row][trail];
    }

private:
    void fillRow(std::uint8_t lead) {
        auto &row = rows_[lead - 0x80];
        for (int trail = 0; trail < 256; ++trail) {
            QStringDecoder decoder(kCp932Name, QStringDecoder::Flag::Stateless);
            const char pair[2] = {char(lead), char(trail)};
            const QString text = decoder.decode(QByteArrayView(pair, 2));
            const bool single = text.size() == 1 && !decoder.hasError() &&
                                text.at(0) != QChar::ReplacementCharacter;
            row[trail] = single ? text.at(0) : kUndefinedCharacter;
        }
    }

    std::array<std::array<QChar, 256>, 128> rows_{};
    std::array<std::once_flag, 128> rowsReady_;
};

PairTable &pairTable() {
    static PairTable table;
    return table;
}

} // namespace

QChar cp932PairToChar(std::uint8_t lead, std::uint8_t trail) {
    if (lead < 0x80)
        return kUndefinedCharacter;
    return pairTable().lookup(lead, trail);
}

QString decodeCp932(QByteArrayView bytes) {
    QStringDecoder decoder(kCp932Name, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

QString decodeFileText(QByteArrayView bytes) {
    if (bytes.isValidUtf8()) {
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        return QString::fromUtf8(bytes);
    }
    return decodeCp932(bytes);
}

} // namespace quillbox
