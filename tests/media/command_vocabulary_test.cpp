/*
 * Checks that parseMediaCommand splits a media command text into a result, an action, a device
 * name and a number. A table of hand-written texts, each with the result it should give, runs
 * through one parameterised test. For Ok rows the test also compares the action, the device bytes
 * and the number. A second parameterised test drives a MediaChannel over a FakeMediaService with
 * paths full of quotes, blanks and keywords. It then parses each text the fake recorded and
 * expects the path, encoded by QFile::encodeName, and the action and number that call composed.
 */
#include "media/command_vocabulary.h"

#include "media/media_channel.h"
#include "support/fake_media_service.h"
#include "support/test_names.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quillbox {
namespace {

using Action = MediaCommand::Action;

// One row of the vocabulary table. Action, device and number have defaults, so rows that expect a
// failing result name only the text and the result; those fields are never compared for such rows.
struct CommandCase {
    const char *name;
    QByteArray text;
    MediaService::Result result;
    Action action = Action::Open;
    QByteArray device = {};
    // A 64-bit field, so rows can hold negative seeks and handles past 16 bits; rows without a
    // number expect 0.
    std::int64_t number = 0;
};

class ParseMediaCommandTest : public ::testing::TestWithParam<CommandCase> {};

// The result is checked first. Action, device and number are compared only for Ok, so failing rows
// end after the result check.
TEST_P(ParseMediaCommandTest, TakesTheCommandApart) {
    const CommandCase &c = GetParam();
    const ParsedCommand parsed = parseMediaCommand(c.text);
    EXPECT_EQ(parsed.result, c.result);
    if (c.result != MediaService::Ok)
        return;
    EXPECT_EQ(parsed.command.action, c.action);
    EXPECT_EQ(parsed.command.device.toByteArray(), c.device);
    EXPECT_EQ(parsed.command.number, c.number);
}

// Rows expect verbs and keywords in any case, with any blanks between them. The name runs from the
// first quote to the last, so quotes and keyword-like words inside it stay part of it: "seek
// \"/m/x\" to 5\" to 7" gives the device /m/x" to 5 and the number 7. Failures are told apart:
// UnknownCommand for the verb, BadKeyword for what follows the name, BadNumber for a number that
// is no whole integer in range or a negative handle, NoSuchDevice for an empty or unclosed name.
const CommandCase kCommands[] = {
    {"open", "open \"/m/a.mp3\"", MediaService::Ok, Action::Open, "/m/a.mp3"},
    {"close", "close \"/m/a.mp3\"", MediaService::Ok, Action::Close, "/m/a.mp3"},
    {"play", "play \"/m/a.mp3\"", MediaService::Ok, Action::Play, "/m/a.mp3"},
    {"pause", "pause \"/m/a.mp3\"", MediaService::Ok, Action::Pause, "/m/a.mp3"},
    {"seek", "seek \"/m/a.mp3\" to 123456", MediaService::Ok, Action::Seek, "/m/a.mp3", 123456},
    {"negative seek", "seek \"/a\" to -4000", MediaService::Ok, Action::Seek, "/a", -4000},
    {"length", "status \"/a\" length", MediaService::Ok, Action::StatusLength, "/a"},
    {"position", "status \"/a\" position", MediaService::Ok, Action::StatusPosition, "/a"},
    {"time format", "set \"/a\" time format milliseconds", MediaService::Ok,
     Action::SetMilliseconds, "/a"},
    {"time format ms", "set \"/a\" time format ms", MediaService::Ok, Action::SetMilliseconds,
     "/a"},
    {"window", "window \"/a.avi\" handle 73400321", MediaService::Ok, Action::WindowHandle,
     "/a.avi", 73400321},
    {"put", "put \"/a.avi\" destination", MediaService::Ok, Action::PutDestination, "/a.avi"},
    {"any case, tabs and extra blanks", "  STATUS\t\"/a\"   Position  ", MediaService::Ok,
     Action::StatusPosition, "/a"},
    {"unquoted name", "play /m/a.mp3", MediaService::Ok, Action::Play, "/m/a.mp3"},
    {"quote inside the name", "status \"/m/say \"hi\".mp3\" length", MediaService::Ok,
     Action::StatusLength, "/m/say \"hi\".mp3"},
    {"keyword-like text inside the name", "seek \"/m/x\" to 5\" to 7", MediaService::Ok,
     Action::Seek, "/m/x\" to 5", 7},
    {"name ending in a keyword", "play \"/m/a.mp3\" length\"", MediaService::Ok, Action::Play,
     "/m/a.mp3\" length"},
    {"non-ASCII name", "open \"/m/日本 ♫.mp3\"", MediaService::Ok, Action::Open, "/m/日本 ♫.mp3"},

    {"unknown verb", "frobnicate \"/a\"", MediaService::UnknownCommand},
    {"empty command", "", MediaService::UnknownCommand},
    {"verb glued to a longer word", "playing \"/a\"", MediaService::UnknownCommand},
    {"volume is no keyword of set", "set \"/a\" volume 0", MediaService::BadKeyword},
    {"other time format", "set \"/a\" time format frames", MediaService::BadKeyword},
    {"unknown status item", "status \"/a\" mode", MediaService::BadKeyword},
    {"status without item", "status \"/a\"", MediaService::BadKeyword},
    {"play with keywords", "play \"/a\" from 0", MediaService::BadKeyword},
    {"seek without target", "seek \"/a\" to", MediaService::BadKeyword},
    {"seek to a word", "seek \"/a\" to start", MediaService::BadNumber},
    {"seek to a fraction", "seek \"/a\" to 1.5", MediaService::BadNumber},
    {"seek to an endless number", "seek \"/a\" to 1234567890123456789012", MediaService::BadNumber},
    {"negative window", "window \"/a\" handle -1", MediaService::BadNumber},
    {"put without destination", "put \"/a\"", MediaService::BadKeyword},
    {"closed device: empty name", "status \"\" length", MediaService::NoSuchDevice},
    {"closed device: nothing named", "play ", MediaService::NoSuchDevice},
    {"one lone quote", "play \"/a.mp3", MediaService::NoSuchDevice},
};

INSTANTIATE_TEST_SUITE_P(Vocabulary, ParseMediaCommandTest, ::testing::ValuesIn(kCommands),
                         testing::RowName());

// A path for the channel to open; the name labels the test instance.
struct PathCase {
    const char *name;
    QString path;
};

class ComposedCommandTest : public ::testing::TestWithParam<PathCase> {};

// Every text the channel composes, sent to the service, is taken apart into the action it was
// composed for, on the same device, with the same number; the volume the player sends is
// refused as a keyword the service does not know.
TEST_P(ComposedCommandTest, ParsesToTheActionItWasComposedFor) {
    // The fake records each text the channel sends, in order, in service.commands.
    testing::FakeMediaService service;
    MediaChannel channel(service);
    // Every later call names the device this open set, so every recorded text must parse back to
    // this same path.
    channel.open(GetParam().path);
    channel.setMillisecondsFormat();
    channel.bindWindow(73400321);
    channel.putDestination();
    channel.seek(0);
    // Zero, a negative value and the largest 32-bit int; the table expects each one back
    // unchanged.
    channel.seek(-4000);
    channel.seek(2147483647);
    channel.play();
    channel.pause();
    channel.length();
    channel.position();
    // The text the channel composes for volume uses a keyword the parser does not take, so its row
    // expects BadKeyword. The loop skips its action, which is therefore never compared.
    channel.setVolume(-32768);
    channel.close();

    struct Expected {
        MediaService::Result result;
        Action action;
        std::int64_t number = 0;
    };
    // One row per call above, in the same order.
    const Expected expected[] = {
        {MediaService::Ok, Action::Open},
        {MediaService::Ok, Action::SetMilliseconds},
        {MediaService::Ok, Action::WindowHandle, 73400321},
        {MediaService::Ok, Action::PutDestination},
        {MediaService::Ok, Action::Seek, 0},
        {MediaService::Ok, Action::Seek, -4000},
        {MediaService::Ok, Action::Seek, 2147483647},
        {MediaService::Ok, Action::Play},
        {MediaService::Ok, Action::Pause},
        {MediaService::Ok, Action::StatusLength},
        {MediaService::Ok, Action::StatusPosition},
        {MediaService::BadKeyword, Action::SetVolume},
        {MediaService::Ok, Action::Close},
    };
    // ASSERT rather than EXPECT: with more recorded texts than rows, the loop below would index
    // past the end of expected.
    ASSERT_EQ(service.commands.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < service.commands.size(); ++i) {
        const QByteArray &text = service.commands[i];
        const ParsedCommand parsed = parseMediaCommand(text);
        EXPECT_EQ(parsed.result, expected[i].result) << text.constData();
        if (parsed.result != MediaService::Ok)
            continue;
        EXPECT_EQ(parsed.command.action, expected[i].action) << text.constData();
        // The device is compared as QFile::encodeName bytes, the form in which the channel sends
        // paths, so non-ASCII paths must match byte for byte.
        EXPECT_EQ(parsed.command.device, QFile::encodeName(GetParam().path)) << text.constData();
        EXPECT_EQ(parsed.command.number, expected[i].number) << text.constData();
    }
}

// Paths that a splitter on quotes or blanks would get wrong: quotes, keywords, numbers and a whole
// second command inside the name, a quote at its end, tabs, non-ASCII text, and blanks at both
// ends that must survive.
const PathCase kPaths[] = {
    {"plain path", QStringLiteral("/m/a.mp3")},
    {"blanks and tabs", QStringLiteral("/m/my  song\t.mp3")},
    {"quotes", QStringLiteral("/m/say \"hi\".mp3")},
    {"ends in a quote", QStringLiteral("/m/a\"")},
    {"keywords and numbers", QStringLiteral("/m/x\" to 5 handle 7 length")},
    {"a whole command", QStringLiteral("/m/\"; close \"/m/b.mp3\" position")},
    {"non-ASCII", QString::fromUtf8("/m/日本 ♫ café.mp3")},
    {"leading and trailing blanks", QStringLiteral("  /m/a.mp3  ")},
};

INSTANTIATE_TEST_SUITE_P(OddDeviceNames, ComposedCommandTest, ::testing::ValuesIn(kPaths),
                         testing::RowName());

} // namespace
} // namespace quillbox
