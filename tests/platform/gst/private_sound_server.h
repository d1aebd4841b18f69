#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <thread>

namespace quillbox::testing {

// A PulseAudio server of the test's own, playing into a null sink, on a socket in a scratch
// folder. The process's sound clients find it through PULSE_SERVER, set while it lives.
class PrivateSoundServer {
public:
    static bool available() {
        return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
    }

    PrivateSoundServer() {
        qputenv("PULSE_SERVER", "unix:" + socket());
        qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(folder_.path()));
        start();
    }
    ~PrivateSoundServer() {
        kill();
        qunsetenv("PULSE_SERVER");
        qunsetenv("PULSE_RUNTIME_PATH");
    }

    // True once the server answers (within 10 s).
    bool start() {
        server_.setProgram(QStringLiteral("pulseaudio"));
        server_.setArguments(
            {"--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n", "--use-pid-file=no",
             "--log-target=stderr", "--log-level=0", "-L", "module-null-sink sink_name=quiet", "-L",
             "module-native-protocol-unix auth-anonymous=1 socket=" + QString::fromUtf8(socket())});
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.setStandardErrorFile(QProcess::nullDevice());
        server_.start();
        if (!server_.waitForStarted(10000))
            return false;
        for (int tries = 0; tries < 200; ++tries) {
            if (pactl({"info"}).has_value())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Goes away at once, as a crashed or killed server does.
    void kill() {
        if (server_.state() == QProcess::NotRunning)
            return;
        server_.kill();
        server_.waitForFinished(5000);
    }

    // The streams playing into the server now; -1 when it does not answer.
    int streams() {
        const auto listed = pactl({"list", "short", "sink-inputs"});
        return listed ? int(listed->count('\n')) : -1;
    }

private:
    QByteArray socket() const { return QFile::encodeName(folder_.filePath("native")); }

    static std::optional<QByteArray> pactl(const QStringList &arguments) {
        QProcess client;
        client.start(QStringLiteral("pactl"), arguments);
        if (!client.waitForFinished(5000) || client.exitStatus() != QProcess::NormalExit ||
            client.exitCode() != 0)
            return std::nullopt;
        return client.readAllStandardOutput();
    }

    QTemporaryDir folder_;
    QProcess server_;
};

} // namespace quillbox::testing
