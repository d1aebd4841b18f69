#pragma once

#include "control_window/control_window.h"
#include "support/fake_media_service.h"
#include "support/player_state_access.h"
#include "support/temp_files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace quillbox::testing {

// Records the pointer calls; cursorPos answers `position`.
class RecordingPointer : public Pointer {
public:
    int counter = 0;
    int showCalls = 0;
    int reads = 0;
    QList<QPoint> moves;
    QPoint position;

    void showCursor(bool show) override {
        counter += show ? 1 : -1;
        ++showCalls;
    }
    void setCursorPos(int x, int y) override {
        moves.append(QPoint(x, y));
        position = QPoint(x, y);
    }
    QPoint cursorPos() override {
        ++reads;
        return position;
    }
};

// Answers each showOpen with the next scripted choice; std::nullopt is a cancel.
class FakeFileDialog : public FileOpenDialog {
public:
    QList<std::optional<QString>> choices;
    int shown = 0;

    bool showOpen() override {
        ++shown;
        if (choices.isEmpty())
            return false;
        const std::optional<QString> choice = choices.takeFirst();
        if (!choice)
            return false;
        fileName = *choice;
        fileTitle = choice->mid(choice->lastIndexOf(u'/') + 1);
        return true;
    }
};

class FakeMessageBoxes : public MessageBoxes {
public:
    QStringList plain;
    QList<std::pair<QString, QString>> information; // text, caption

    void showPlain(const QString &text) override { plain.append(text); }
    void showInformation(const QString &text, const QString &caption) override {
        information.append({text, caption});
    }
};

class FakeLifetime : public ProgramLifetime {
public:
    bool previous = false;
    int ends = 0;

    bool anotherInstanceRunning() override { return previous; }
    void end() override { ++ends; }
};

// Remembers whether the screensaver is held and how often the hold changed.
class RecordingScreenSaver : public ScreenSaver {
public:
    bool held = false;
    int changes = 0;

    void hold(bool on) override {
        if (on != held)
            ++changes;
        held = on;
    }
};

// The monitors a test lays out, the primary one first; with none laid out, one monitor the size
// of `screen` whose work area is all of it.
class FakeMonitors : public Monitors {
public:
    explicit FakeMonitors(const ScreenMetrics &screen) : screen_(screen) {}
    QList<MonitorArea> laidOut;

    QList<MonitorArea> areas() override {
        if (!laidOut.isEmpty())
            return laidOut;
        const TwipsRect whole{0, 0, screen_.widthTwips, screen_.heightTwips};
        return {MonitorArea{whole, whole}};
    }

private:
    const ScreenMetrics &screen_;
};

class FixedCell : public CellMeasure {
public:
    CellSize size{300, 300};
    CellSize measure(const QFont &) override { return size; }
};

// The fakes a control window runs on: an 800 x 600 pixel screen at 15 twips per pixel and the
// cell fixed at 300 x 300 twips unless a test changes it before the window is made.
struct FakePlayerServices {
    FakeMediaService service;
    MediaChannel channel{service};
    Player player{channel};
    // The player's state, for tests that start from a given one.
    PlayerState &state = PlayerStateAccess::of(player);
    RecordingPointer pointer;
    FakeFileDialog dialog;
    FakeMessageBoxes messages;
    FakeLifetime lifetime;
    FixedCell cell;
    RecordingScreenSaver screenSaver;
    ScreenMetrics screen{800 * 15.0, 600 * 15.0, 15.0, 15.0};
    FakeMonitors monitors{screen};

    ControlWindowServices services(const QString &commandLine = QString()) {
        return ControlWindowServices{player, pointer,     dialog,   messages, lifetime,
                                     cell,   screenSaver, monitors, screen,   commandLine};
    }
};

// A control window on the fakes.
class ControlWindowTest : public ::testing::Test, protected FakePlayerServices {
protected:
    std::unique_ptr<ControlWindow> window;
    QTemporaryDir dir;

    ControlWindow &make(const QString &commandLine = QString()) {
        window = std::make_unique<ControlWindow>(services(commandLine));
        return *window;
    }

    ControlWindow &load(const QString &commandLine = QString()) {
        make(commandLine).load();
        return *window;
    }

    QString writeFile(const QString &name, const QByteArray &bytes) {
        return writeFileIn(dir, name, bytes);
    }

    // The service plays `path`: every length query of its device gives `lengthMs`.
    void playable(const QString &path, int lengthMs) {
        service.replies[QByteArray("status \"") + path.toUtf8() + "\" length"] =
            QByteArray::number(lengthMs);
    }

    // Every position and length query, whatever device it names, gives these values.
    void times(int positionMs, int lengthMs) {
        service.responder = [=](const QByteArray &command, QByteArray &reply) {
            if (command.startsWith("status ") && command.endsWith(" position")) {
                reply = QByteArray::number(positionMs);
                return true;
            }
            if (command.startsWith("status ") && command.endsWith(" length")) {
                reply = QByteArray::number(lengthMs);
                return true;
            }
            return false;
        };
    }

    QList<QByteArray> commandsSince(qsizetype from) const { return service.commands.mid(from); }

    // The commands since `from` without the status queries: what the window told the device.
    QList<QByteArray> actionsSince(qsizetype from) const {
        QList<QByteArray> actions;
        for (const QByteArray &command : commandsSince(from))
            if (!command.startsWith("status "))
                actions.append(command);
        return actions;
    }

    // A value in twips as a window keeps it: the nearest whole pixel, half to even.
    static double kept(double twips) { return std::nearbyint(twips / 15.0) * 15.0; }
};

} // namespace quillbox::testing
