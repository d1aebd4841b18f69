/*
 * Checks the exact texts MediaChannel sends to a FakeMediaService and how it reads replies. Each
 * method composes one text around deviceName, the quoted device name, which tests also set
 * directly. The fake records texts in commands and answers from its replies map, keyed by the
 * exact text. Replies land in replyArea, kept at kReplyLength characters; reply() and the numeric
 * queries read it up to the first NUL.
 */
#include "media/media_channel.h"

#include "support/fake_media_service.h"

#include <gtest/gtest.h>

namespace quillbox {
namespace {

using testing::FakeMediaService;

// service is declared before channel, so it is already constructed when channel is built from it.
class MediaChannelTest : public ::testing::Test {
protected:
    FakeMediaService service;
    MediaChannel channel{service};
};

// The second close adds no text: the expected list holds a single close, after which deviceName is
// empty.
TEST_F(MediaChannelTest, SendsTheExactCommandTexts) {
    channel.open(QStringLiteral("/m/a b.mp3"));
    channel.setMillisecondsFormat();
    channel.bindWindow(73400321);
    channel.putDestination();
    channel.play();
    channel.pause();
    channel.seek(-4000);
    channel.seek(123456);
    channel.setVolume(0);
    channel.length();
    channel.position();
    channel.close();
    channel.close();
    EXPECT_EQ(service.commands, (QList<QByteArray>{
                                    "open \"/m/a b.mp3\"",
                                    "set \"/m/a b.mp3\" time format milliseconds",
                                    "window \"/m/a b.mp3\" handle 73400321",
                                    "put \"/m/a b.mp3\" destination",
                                    "play \"/m/a b.mp3\"",
                                    "pause \"/m/a b.mp3\"",
                                    "seek \"/m/a b.mp3\" to -4000",
                                    "seek \"/m/a b.mp3\" to 123456",
                                    "set \"/m/a b.mp3\" volume 0",
                                    "status \"/m/a b.mp3\" length",
                                    "status \"/m/a b.mp3\" position",
                                    "close \"/m/a b.mp3\"",
                                }));
    EXPECT_TRUE(channel.deviceName.isEmpty());
}

TEST_F(MediaChannelTest, PathsReachTheServiceInTheFileSystemEncoding) {
    // deviceName carries its quotes, as open stores it and as the texts above show.
    channel.deviceName = QStringLiteral("\"/m/") + QString::fromUtf8("日本 ♫.mp3") + "\"";
    channel.play();
    EXPECT_EQ(service.commands.value(0), QByteArray("play \"/m/日本 ♫.mp3\""));
}

TEST_F(MediaChannelTest, ReadsTheNumberAtTheStartOfTheReply) {
    channel.deviceName = QStringLiteral("\"/a.mp3\"");
    // Digits, a NUL, then blanks. The number and reply() both stop at the NUL.
    service.replies["status \"/a.mp3\" length"] = QByteArray("12345\0    ", 10);
    EXPECT_EQ(channel.length(), 12345);
    EXPECT_EQ(channel.reply(), QStringLiteral("12345"));
    // A reply shorter than the area leaves the area at its full length.
    EXPECT_EQ(channel.replyArea.size(), MediaChannel::kReplyLength);
}

// After close the device is empty, so the query text names nothing ("status  position", two
// blanks) and matches no reply; the query reads 0.
TEST_F(MediaChannelTest, QueriesWhileClosedReadZero) {
    service.replies["status \"/a.mp3\" length"] = "245000";
    channel.deviceName = QStringLiteral("\"/a.mp3\"");
    EXPECT_EQ(channel.length(), 245000);
    channel.close();
    EXPECT_EQ(channel.length(), 0);
    EXPECT_EQ(channel.position(), 0);
    EXPECT_EQ(service.commands.last(), QByteArray("status  position"));
}

TEST_F(MediaChannelTest, ReplyAreaStartsAsNulsAndKeepsItsLength) {
    // Before any reply the area is all NULs. A 400-byte reply is cut to one character short of the
    // area, while the area keeps its size.
    EXPECT_EQ(channel.replyArea, QString(MediaChannel::kReplyLength, QChar(0)));
    service.replies["status  length"] = QByteArray(400, '7');
    channel.length();
    EXPECT_EQ(channel.replyArea.size(), MediaChannel::kReplyLength);
    EXPECT_EQ(channel.reply(), QString(MediaChannel::kReplyLength - 1, QLatin1Char('7')));
}

} // namespace
} // namespace quillbox
