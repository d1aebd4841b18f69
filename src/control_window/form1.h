#pragma once

#include "lyrics/lyric_display.h"
#include "lyrics/lyric_table.h"
#include "media/media_channel.h"
#include "media/open_media.h"
#include "platform/file_open_dialog.h"
#include "platform/message_box.h"
#include "platform/player_state.h"
#include "platform/pointer.h"
#include "platform/program_lifetime.h"
#include "platform/text_measure.h"
#include "platform/twips_geometry.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;
class QTimer;

namespace quillbox {

// Everything the control window uses from outside itself. The program passes the real
// services; GUI tests pass fakes (media service, pointer, dialog, message boxes, lifetime) and
// a fixed cell.
struct Form1Services {
    MediaChannel &channel;
    PlayerState &state;
    Pointer &pointer;
    FileOpenDialog &CommonDialog1;
    MessageBoxes &messages;
    ProgramLifetime &program;
    CellMeasure &cell;
    ScreenMetrics screen;
    // The argument text of the command line (command_line.h); empty without one.
    QString commandLine;
};

// The control window: a small borderless window with the time strip `Label1`, the title and
// lyric label `Label3`, the seek bar (track `Picture1`, thumb `Picture2`), the close and
// minimise buttons and the playback timer `Timer1`. Its geometry is set and read in twips and
// follows from one measured cell, the size of "■" in the window's font.
//
// Each job lives in its own file: start-up and shutdown (form1.cpp), the open-file command
// (open_file.cpp), layouts and pointer placement (layout.cpp), the window drag (drag.cpp), the
// tick (tick.cpp), the seek bar (seek_bar.cpp), keys (key_commands.cpp) and clicks
// (mouse_commands.cpp).
class Form1 : public QWidget, public OpenMediaHost, public LyricLabel {
    Q_OBJECT

public:
    explicit Form1(const Form1Services &services, QWidget *parent = nullptr);
    ~Form1() override;

    // The load handler: where the program starts.
    void load();
    // The unload handler: closes the media, shows the pointer and ends the program.
    void unload();

    void OpenFile();

    void LayoutLarge();
    void LayoutCompact();
    // Large <-> compact (the N key, a double-click on the time strip).
    void toggleLayout();
    // Centre on the screen, show, place the pointer.
    void FormMove();
    // Show the pointer, put it over the seek bar, show the window.
    void MouseMoveShow();

    // One tick of `Timer1`; the timer runs it, other commands run it directly.
    void Timer1Tick();

    // The key-down handler (key preview: it sees every key the window gets). KeyCode and
    // Shift are the numbers of key_codes.h.
    void formKeyDown(int KeyCode, int Shift);
    // The window drag: runs until the button comes up again. X, Y: the press point inside
    // the label, twips.
    void label1MouseDown(int Button, int Shift, double X, double Y);
    void label1MouseUp(int Button, int Shift, double X, double Y);
    void label1DblClick();
    void label3MouseDown(int Button, int Shift, double X, double Y);
    // Seek bar: a press makes the thumb glide towards X (twips from the track's left edge).
    void picture1MouseDown(int Button, int Shift, double X, double Y);
    void picture1MouseUp(int Button, int Shift, double X, double Y);
    void formClick();
    void command1Click();
    void command2Click();

    // OpenMediaHost
    void showPlainMessage(const QString &text) override;
    std::uint64_t showVideoWindow() override;

    // LyricLabel: Label3 as the lyric display sees it, measured in the window's font, twips.
    void showLyric(const QString &text) override;
    double textWidth(const QString &text) const override;
    double labelWidth() const override;

    // The controls, for the commands and for tests that look at them.
    QLabel *Label1;
    QLabel *Label3;
    QWidget *Picture1;
    QWidget *Picture2;
    QPushButton *Command1;
    QPushButton *Command2;
    QTimer *Timer1;

    const TwipsGeometry &twips() const { return geometry_; }
    const QString &filePath() const { return FilePath; }
    const QString &mediaTitle() const { return MediaTitle; }
    bool largeLayout() const override { return LargeLayout; }
    bool gliding() const { return Gliding; }
    const LyricTable &lyricTable() const { return lyrics_; }
    bool dragging() const { return Dragging; }
    // The text both labels show while nothing has been opened.
    static QString aboutText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildControls();
    void applyLayout(int widthCells, int heightCells, int label3Cells);
    void showWindow();
    void setTimer1Enabled(bool enabled);
    void setThumbColour(const QColor &colour);
    void setLabel3Text(const QString &text);
    bool isNormalState() const;
    bool isVideoPath(const QString &path) const;
    void glideStep();

    // Call points of the lyric engine and the video window.
    void clearLyrics();
    void loadLyrics();
    void SyncLyrics();
    void advanceLyrics();
    void dismissVideoWindow();

    Form1Services services_;
    MediaChannel &channel_;
    PlayerState &state_;
    TwipsGeometry geometry_;

    QString FilePath;
    QString MediaTitle;
    QString CommandPath;
    bool CommandPending = false;
    QStringList VideoExtensions;
    bool LargeLayout = false;
    bool Dragging = false;
    bool Gliding = false;
    std::int32_t GlidePos = 0;
    std::int32_t GlideTarget = 0;
    // `Lyrics`, `LyricCount`, `LyricIndex`: the lines of the current file's lyric file.
    LyricTable lyrics_;
    // The window whose key events the key preview filter watches, once it exists.
    bool keyPreviewInstalled_ = false;
    // A press on the window's own surface waits for its release to become a click.
    bool surfacePressed_ = false;
};

} // namespace quillbox
