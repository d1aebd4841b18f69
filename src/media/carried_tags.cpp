#include "media/carried_tags.h"

#include "media/undeclared_text.h"

#include <QFile>
#include <QtEndian>

#include <apetag.h>
#include <asffile.h>
#include <commentsframe.h>
#include <id3v2framefactory.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <rifffile.h>
#include <tbytevectorstream.h>
#include <textidentificationframe.h>
#include <tfilestream.h>

#include <array>
#include <cstdint>

namespace quillbox {

namespace {

// INFO lists hold a few short texts; a larger one is not read into memory.
constexpr unsigned kInfoListLimit = 1 << 20;

QString toQString(const TagLib::String &text) {
    return QString::fromUtf8(text.toCString(true));
}

QString yearText(unsigned year) {
    return year == 0 ? QString() : QString::number(year);
}

// The number a date text starts with ("2004-05-01" is 2004).
QString yearOfDate(const QString &date) {
    qsizetype digits = 0;
    while (digits < date.size() && digits < 4 && date[digits].isDigit() &&
           date[digits].unicode() < 128)
        ++digits;
    return yearText(date.first(digits).toUInt());
}

// Tags found in one place fill the slots earlier places left empty.
void fillEmpty(Tags &tags, const Tags &found) {
    for (QString Tags::*slot :
         {&Tags::title, &Tags::artist, &Tags::album, &Tags::year, &Tags::comment}) {
        if ((tags.*slot).isEmpty())
            tags.*slot = found.*slot;
    }
}

// APE and ASF texts carry their encoding (UTF-8, UTF-16), so TagLib's reading stands.
Tags plainTags(const TagLib::Tag &tag) {
    return {toQString(tag.title()), toQString(tag.artist()), toQString(tag.album()),
            yearText(tag.year()), toQString(tag.comment())};
}

// Beside the content description and WM/Year, the comment and date as ffmpeg writes them: in
// attributes named "Description" and "date".
Tags asfTags(const TagLib::ASF::Tag &tag) {
    Tags found = plainTags(tag);
    const TagLib::ASF::AttributeListMap &attributes = tag.attributeListMap();
    auto attribute = [&attributes](const char *name) {
        const TagLib::ASF::AttributeList list = attributes[name];
        return list.isEmpty() ? QString() : toQString(list.front().toString());
    };
    if (found.comment.isEmpty())
        found.comment = attribute("Description");
    if (found.year.isEmpty())
        found.year = yearOfDate(attribute("date"));
    return found;
}

// The mark is compared where TagLib hands it over and never kept in a variable of its type:
// TagLib passes on whatever byte the file holds, which need not name one of its encodings.
bool markedLatin1(const TagLib::ID3v2::Frame &frame) {
    if (const auto *text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame *>(&frame))
        return text->textEncoding() == TagLib::String::Latin1;
    if (const auto *comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame *>(&frame))
        return comment->textEncoding() == TagLib::String::Latin1;
    return false;
}

// TagLib reads a Latin-1 frame one byte to one character, so the frame's bytes come back
// unchanged from its text and go through the rule every undeclared tag text follows. (Its
// process-wide Latin-1 handler stays as it is: no other reader then depends on ours.)
QString frameText(const TagLib::ID3v2::Frame &frame) {
    const TagLib::String text = frame.toString();
    if (!markedLatin1(frame))
        return toQString(text);
    const TagLib::ByteVector bytes = text.data(TagLib::String::Latin1);
    return undeclaredTagText(QByteArrayView(bytes.data(), bytes.size()));
}

Tags id3v2Tags(const TagLib::ID3v2::Tag &tag) {
    const TagLib::ID3v2::FrameListMap &frames = tag.frameListMap();
    auto firstText = [&frames](const char *id) {
        const TagLib::ID3v2::FrameList list = frames[id];
        return list.isEmpty() ? QString() : frameText(*list.front());
    };
    // Players keep data of their own in comments with a description (iTunNORM, ...): the
    // comment without one is the user's.
    QString comment;
    const TagLib::ID3v2::FrameList comments = frames["COMM"];
    for (const TagLib::ID3v2::Frame *frame : comments) {
        const auto *described = dynamic_cast<const TagLib::ID3v2::CommentsFrame *>(frame);
        if (described && described->description().isEmpty()) {
            comment = frameText(*frame);
            break;
        }
    }
    if (comment.isEmpty() && !comments.isEmpty())
        comment = frameText(*comments.front());
    // TagLib files an ID3v2.3 year (TYER) and an ID3v2.2 one (TYE) under TDRC.
    return {firstText("TIT2"), firstText("TPE1"), firstText("TALB"), yearText(tag.year()), comment};
}

// The sub-chunks of an INFO list (its bytes after "INFO"); the first of each kind counts.
Tags infoTags(QByteArrayView list) {
    struct Row {
        const char *id;
        QString Tags::*slot;
    };
    static constexpr std::array<Row, 5> kRows = {{{"INAM", &Tags::title},
                                                  {"IART", &Tags::artist},
                                                  {"IPRD", &Tags::album},
                                                  {"ICRD", &Tags::year},
                                                  {"ICMT", &Tags::comment}}};
    Tags found;
    qsizetype at = 0;
    while (list.size() - at >= 8) {
        const QByteArrayView id = list.sliced(at, 4);
        const qsizetype size = qFromLittleEndian<quint32>(list.data() + at + 4);
        at += 8;
        // A sub-chunk cut short by the list's end is left out, not read into what follows.
        if (size > list.size() - at)
            break;
        for (const Row &row : kRows) {
            if (id == row.id && (found.*row.slot).isEmpty())
                found.*row.slot = undeclaredTagText(list.sliced(at, size));
        }
        at += size + (size & 1);
    }
    found.year = yearOfDate(found.year);
    return found;
}

// TagLib reads the tags of RIFF WAVE files only, and decodes their INFO texts as UTF-8 unless a
// process-wide handler says otherwise. Its chunk list, open to a subclass, serves WAVE, AVI and
// RMID alike and hands over the INFO bytes as they are.
class RiffChunks : public TagLib::RIFF::File {
public:
    explicit RiffChunks(TagLib::IOStream *stream) : TagLib::RIFF::File(stream, LittleEndian) {}

    TagLib::Tag *tag() const override { return nullptr; }
    TagLib::AudioProperties *audioProperties() const override { return nullptr; }
    bool save() override { return false; }

    // A chunk past a damaged one is not in the list (TagLib stops there); those before are.
    void readTags(Tags &tags) {
        Tags id3v2;
        Tags info;
        bool id3v2Read = false;
        bool infoRead = false;
        for (unsigned i = 0; i < chunkCount(); ++i) {
            const TagLib::ByteVector name = chunkName(i);
            if ((name == "id3 " || name == "ID3 ") && !id3v2Read) {
                id3v2 = id3v2Tags(TagLib::ID3v2::Tag(this, chunkOffset(i)));
                id3v2Read = true;
            } else if (name == "LIST" && !infoRead && isInfoList(i)) {
                const TagLib::ByteVector data = chunkData(i);
                info = infoTags(QByteArrayView(data.data(), data.size()).sliced(4));
                infoRead = true;
            }
        }
        fillEmpty(tags, id3v2);
        fillEmpty(tags, info);
    }

private:
    // Looks at the list's type before its data is read: an AVI's "movi" list is the film.
    bool isInfoList(unsigned i) {
        if (chunkDataSize(i) < 4 || chunkDataSize(i) > kInfoListLimit)
            return false;
        seek(chunkOffset(i));
        return readBlock(4) == "INFO";
    }
};

bool startsWith(const TagLib::ByteVector &head, QByteArrayView prefix, int at = 0) {
    return head.size() >= unsigned(at + prefix.size()) &&
           QByteArrayView(head.data() + at, prefix.size()) == prefix;
}

void readStream(TagLib::IOStream &stream, Tags &tags) {
    stream.seek(0);
    const TagLib::ByteVector head = stream.readBlock(16);
    static constexpr char kAsfHeader[] = "\x30\x26\xB2\x75\x8E\x66\xCF\x11"
                                         "\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
    // TagLib's file classes read from where the stream stands.
    stream.seek(0);

    if (startsWith(head, "RIFF") && (startsWith(head, "WAVE", 8) || startsWith(head, "AVI ", 8) ||
                                     startsWith(head, "RMID", 8))) {
        RiffChunks file(&stream);
        file.readTags(tags);
    } else if (startsWith(head, QByteArrayView(kAsfHeader, sizeof kAsfHeader - 1))) {
        TagLib::ASF::File file(&stream, false);
        if (const TagLib::ASF::Tag *asf = file.tag())
            fillEmpty(tags, asfTags(*asf));
    } else if (startsWith(head, "ID3") || (head.size() >= 2 && std::uint8_t(head[0]) == 0xFF &&
                                           (std::uint8_t(head[1]) & 0xE0) == 0xE0)) {
        // Only a file that starts as MPEG audio: on any other TagLib would look through the
        // whole file for an ID3v2 header.
        TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        if (const TagLib::ID3v2::Tag *id3v2 = file.ID3v2Tag())
            fillEmpty(tags, id3v2Tags(*id3v2));
        if (const TagLib::APE::Tag *ape = file.APETag())
            fillEmpty(tags, plainTags(*ape));
    }
}

} // namespace

void readCarriedTags(const QString &path, Tags &tags) {
    if (tags != Tags{})
        return;
    TagLib::FileStream stream(QFile::encodeName(path).constData(), true);
    if (stream.isOpen())
        readStream(stream, tags);
}

void readCarriedTagsInBytes(QByteArrayView bytes, Tags &tags) {
    if (tags != Tags{})
        return;
    TagLib::ByteVectorStream stream(TagLib::ByteVector(bytes.data(), unsigned(bytes.size())));
    readStream(stream, tags);
}

} // namespace quillbox
