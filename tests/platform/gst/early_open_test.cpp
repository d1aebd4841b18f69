#include "platform/gst/early_open.h"

#include "platform/gst/gst_playback_device.h"
#include "platform/gst/gst_warm_up.h"
#include "service_session.h"

#include <gtest/gtest.h>

namespace quillbox::testing {
namespace {

struct Taken {
    bool taken = false;
    std::unique_ptr<GstPlaybackDevice> device;
    MediaService::Result result = MediaService::Ok;
};

Taken take(const QByteArray &path, const PlaybackOptions &options = {}) {
    Taken out;
    out.taken = takeEarlyOpen(path, options, out.device, out.result);
    return out;
}

// The file the player starts with is opened before the window asks for it. The window's open
// gets what an open on the spot would have given: a prerolled device, or the refusal.
TEST(EarlyOpen, HandsItsOutcomeToTheOpenOfTheSameFile) {
    finishGstWarmUp();
    const struct {
        const char *file;
        MediaService::Result result;
    } cases[] = {{"tone.wav", MediaService::Ok}, {"not_audio.mp3", MediaService::CannotOpen}};
    for (const auto &c : cases) {
        const QByteArray path = fixture(c.file);
        startEarlyOpen(path);
        const Taken same = take(path);
        ASSERT_TRUE(same.taken) << c.file;
        EXPECT_EQ(same.result, c.result) << c.file;
        ASSERT_EQ(same.device != nullptr, c.result == MediaService::Ok) << c.file;
        if (same.device) {
            EXPECT_EQ(same.device->name(), path);
            EXPECT_GT(same.device->lengthMs(), 0);
        }
        EXPECT_FALSE(take(path).taken) << c.file << " is handed over once only";
    }
}

// Any other open waits for the early one and drops it: another file, or a service that plays
// differently (a test's silent outputs) than the player the early open was made for.
TEST(EarlyOpen, IsDroppedForAnyOtherOpen) {
    finishGstWarmUp();
    const QByteArray tone = fixture("tone.wav");
    startEarlyOpen(tone);
    Taken other = take(fixture("tone.mp3"));
    EXPECT_FALSE(other.taken);
    EXPECT_EQ(other.device, nullptr);
    EXPECT_FALSE(take(tone).taken) << "the dropped device is gone";

    startEarlyOpen(tone);
    EXPECT_FALSE(take(tone, {.silentAudio = true, .videoWindows = false}).taken);
}

// The service asks for the early open first: the player's open of its first file is answered
// from it, and plays.
TEST(EarlyOpen, ServiceOpensTheStartFileFromIt) {
    finishGstWarmUp();
    const QByteArray tone = fixture("tone.wav");
    startEarlyOpen(tone);
    Session s(GstMediaService::Options{});
    const QByteArray alias = quoted(tone);
    ASSERT_EQ(s.send("open " + alias), MediaService::Ok);
    EXPECT_FALSE(take(tone).taken) << "the service took it";
    EXPECT_GT(s.length(alias), 0);
    EXPECT_EQ(s.send("play " + alias), MediaService::Ok);
    EXPECT_EQ(s.send("close " + alias), MediaService::Ok);
}

} // namespace
} // namespace quillbox::testing
