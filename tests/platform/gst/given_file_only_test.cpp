#include "platform/gst/given_file_only.h"
#include "platform/gst/gst_ptr.h"
#include "platform/gst/gst_warm_up.h"
#include "service_session.h"
#include "support/temp_files.h"
#include "support/test_names.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace quillbox {
namespace {

using testing::quoted;
using testing::Session;
using testing::StderrCapture;

// An HTTP server on the loopback interface, in a thread of its own, that counts the
// connections it is offered and answers each with an empty 404.
class LoopbackServer {
public:
    LoopbackServer() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        close(listener_);
    }

    int port() const { return port_; }
    int connections() const { return connections_; }

private:
    void serve() {
        while (!stop_) {
            pollfd ready{listener_, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0)
                continue;
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            ++connections_;
            char request[1024];
            [[maybe_unused]] const ssize_t got = recv(client, request, sizeof request, 0);
            static const char kAnswer[] = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            [[maybe_unused]] const ssize_t sent = send(client, kAnswer, sizeof kAnswer - 1, 0);
            close(client);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Counts the times a file is opened or read, through inotify.
class OpenWatch {
public:
    explicit OpenWatch(const QString &path)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS)) {
    }
    ~OpenWatch() { close(fd_); }
    bool watching() const { return fd_ >= 0 && watch_ >= 0; }
    int events() {
        alignas(inotify_event) char buffer[4096];
        int count = 0;
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
            for (char *p = buffer; p < buffer + n;
                 p += sizeof(inotify_event) + reinterpret_cast<inotify_event *>(p)->len)
                ++count;
        return count;
    }

private:
    int fd_;
    int watch_;
};

QByteArray le32(quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// An "RMP3" form whose data chunk holds `data`.
QByteArray rmp3(QByteArray data) {
    QByteArray chunk = "data" + le32(quint32(data.size())) + data;
    if (data.size() % 2)
        chunk += '\0';
    return "RIFF" + le32(quint32(4 + chunk.size())) + "RMP3" + chunk;
}

QByteArray hlsPlaylist(const QByteArray &segment) {
    return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + segment +
           "\n#EXT-X-ENDLIST\n";
}

QByteArray dashManifest(const QByteArray &base) {
    return "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" "
           "type=\"static\" mediaPresentationDuration=\"PT2S\" minBufferTime=\"PT1S\" "
           "profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\"><Period><AdaptationSet "
           "mimeType=\"audio/mpeg\"><Representation id=\"a\" bandwidth=\"64000\"><BaseURL>" +
           base + "</BaseURL></Representation></AdaptationSet></Period></MPD>\n";
}

enum class Target { Loopback, SecretFile, SecretFileByName };

struct ReachCase {
    const char *name;
    QByteArray (*document)(const QByteArray &uri);
    Target target;
    bool wrapped; // the document as the data chunk of an RMP3 form
};

class NamesAnotherPlace : public ::testing::TestWithParam<ReachCase> {};

// A playlist or manifest under a media file's name, bare or as an RMP3's data, is refused like
// any other file that is not media: nothing is fetched from the address it names, and the
// other file it names is not even opened.
TEST_P(NamesAnotherPlace, IsRefusedWithoutReachingIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A song of its own: a demuxer that fetched it would have something to play.
    const QString secret = dir.filePath(QStringLiteral("secret.mp3"));
    ASSERT_TRUE(QFile::copy(QFile::decodeName(testing::fixture("tone.mp3")), secret));
    LoopbackServer server;
    ASSERT_GT(server.port(), 0);
    OpenWatch watch(secret);
    ASSERT_TRUE(watch.watching());

    const ReachCase &c = GetParam();
    QByteArray uri;
    switch (c.target) {
    case Target::Loopback:
        uri = "http://127.0.0.1:" + QByteArray::number(server.port()) + "/song.mp3";
        break;
    case Target::SecretFile:
        uri = "file://" + QFile::encodeName(secret);
        break;
    case Target::SecretFileByName:
        uri = "secret.mp3";
        break;
    }
    const QByteArray document = c.document(uri);
    const QString song = testing::writeFileIn(dir, QStringLiteral("song.mp3"),
                                              c.wrapped ? rmp3(document) : document);

    StderrCapture errors;
    Session s;
    const QByteArray alias = quoted(QFile::encodeName(song));
    const std::uint32_t result = s.send("open " + alias);
    if (result == MediaService::Ok) {
        s.send("play " + alias);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        s.send("close " + alias);
    }
    // Whatever a pipeline began in other threads has ended with it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(result, MediaService::CannotOpen);
    EXPECT_EQ(server.connections(), 0) << "the loopback server was reached";
    EXPECT_EQ(watch.events(), 0) << "the file the document names was opened";
    const std::string said = errors.text();
    EXPECT_NE(said.find("cannot play \"" + QFile::encodeName(song).toStdString() +
                        "\": " + kNamesOtherPlaces),
              std::string::npos)
        << said;
}

const ReachCase kReaching[] = {
    {"HLS to loopback", hlsPlaylist, Target::Loopback, false},
    {"HLS to a local file", hlsPlaylist, Target::SecretFile, false},
    {"HLS to a file beside it", hlsPlaylist, Target::SecretFileByName, false},
    {"DASH to loopback", dashManifest, Target::Loopback, false},
    {"DASH to a file beside it", dashManifest, Target::SecretFileByName, false},
    {"RMP3 of HLS to loopback", hlsPlaylist, Target::Loopback, true},
    {"RMP3 of HLS to a local file", hlsPlaylist, Target::SecretFile, true},
    {"RMP3 of DASH to loopback", dashManifest, Target::Loopback, true},
};

INSTANTIATE_TEST_SUITE_P(Documents, NamesAnotherPlace, ::testing::ValuesIn(kReaching),
                         testing::RowName());

// The second fence alone: a source made inside a playbin by anything but playbin itself for
// the device's URI (here a file source added beside it, as a demuxer would add one for a
// sub-URI) never starts, and the pipeline fails with the reason; the playbin's own source
// plays on untouched.
TEST(SourceGuard, KeepsAnySourceButPlaybinsOwnFromStarting) {
    finishGstWarmUp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secret = dir.filePath(QStringLiteral("secret.mp3"));
    ASSERT_TRUE(QFile::copy(QFile::decodeName(testing::fixture("tone.mp3")), secret));
    OpenWatch watch(secret);
    ASSERT_TRUE(watch.watching());

    const GCharPtr uri(gst_filename_to_uri(testing::fixture("tone.wav").constData(), nullptr));
    SourceGuard guard;
    const GstRunningElementPtr playbin(gst_element_factory_make("playbin", nullptr));
    ASSERT_TRUE(playbin);
    gst_object_ref_sink(playbin.get());
    g_object_set(playbin.get(), "audio-sink", gst_element_factory_make("fakesink", nullptr),
                 "video-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
    guard.watch(playbin.get(), uri.get());
    g_object_set(playbin.get(), "uri", uri.get(), nullptr);
    ASSERT_NE(gst_element_set_state(playbin.get(), GST_STATE_PAUSED), GST_STATE_CHANGE_FAILURE);
    ASSERT_NE(gst_element_get_state(playbin.get(), nullptr, nullptr, 5 * GST_SECOND),
              GST_STATE_CHANGE_FAILURE);
    EXPECT_FALSE(guard.breached()) << "playbin's own source was refused";

    GstElement *rogue = gst_bin_new("rogue");
    GstElement *reader = gst_element_factory_make("filesrc", nullptr);
    g_object_set(reader, "location", QFile::encodeName(secret).constData(), nullptr);
    gst_bin_add(GST_BIN(rogue), reader);
    gst_bin_add(GST_BIN(playbin.get()), rogue);
    EXPECT_TRUE(guard.breached());
    gst_element_set_state(playbin.get(), GST_STATE_PLAYING);
    gst_element_get_state(playbin.get(), nullptr, nullptr, GST_SECOND);

    const GstObjectPtr<GstBus> bus(gst_element_get_bus(playbin.get()));
    const GstMessagePtr failure(
        gst_bus_timed_pop_filtered(bus.get(), GST_SECOND, GST_MESSAGE_ERROR));
    ASSERT_TRUE(failure);
    GError *error = nullptr;
    gst_message_parse_error(failure.get(), &error, nullptr);
    EXPECT_STREQ(error->message, kNamesOtherPlaces);
    g_clear_error(&error);
    EXPECT_EQ(GST_STATE(reader), GST_STATE_NULL);
    gst_element_set_state(playbin.get(), GST_STATE_NULL);
    EXPECT_EQ(watch.events(), 0) << "the other file was opened";
}

} // namespace
} // namespace quillbox
