#pragma once

#include "platform/gst/gst_media_service.h"
#include "support/shared_fixtures.h"

#include <QByteArray>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace quillbox::testing {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

inline QByteArray mediaFolder() {
    return QFile::encodeName(testing::fixturesDir()) + "/media/";
}

inline QByteArray fixture(const char *name) {
    return mediaFolder() + name;
}

inline QByteArray quoted(const QByteArray &path) {
    return '"' + path + '"';
}

// Talks to a service the way the command channel does: a reply area of 255 characters that
// still holds an old reply ("999"), so a rejected command is seen to leave it empty.
struct Session {
    explicit Session(GstMediaService::Options options = {.silentAudio = true,
                                                         .videoWindows = false})
        : service(options) {}

    std::uint32_t send(const QByteArray &command) {
        std::memcpy(area, "999", 4);
        return service.sendString(command, area, 255);
    }
    QByteArray reply() const { return QByteArray(area); }
    std::int64_t query(const QByteArray &alias, const char *item) {
        EXPECT_EQ(send("status " + alias + ' ' + item), MediaService::Ok) << item;
        return reply().toLongLong();
    }
    std::int64_t position(const QByteArray &alias) { return query(alias, "position"); }
    std::int64_t length(const QByteArray &alias) { return query(alias, "length"); }

    // Polls as the player's tick does until the position reaches the length.
    bool playsToTheEnd(const QByteArray &alias, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        const std::int64_t total = length(alias);
        while (Clock::now() < deadline) {
            if (position(alias) == total)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    GstMediaService service;
    char area[256] = {};
};

// Everything the process writes to stderr while it lives: the service keeps stderr clean.
class StderrCapture {
public:
    StderrCapture() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(fileno(file_), STDERR_FILENO);
    }
    ~StderrCapture() {
        restore();
        std::fclose(file_);
    }
    std::string text() {
        restore();
        std::string out;
        std::rewind(file_);
        char buffer[512];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file_))
            out.append(buffer, n);
        return out;
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    std::FILE *file_;
    int saved_ = -1;
};

} // namespace quillbox::testing
