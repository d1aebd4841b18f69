/*
 * Checks the information box that a right click on the title label shows once a file is loaded,
 * using the real Qt message boxes instead of the fake. startOn builds the window with the path as
 * its command line, so load opens the file with no dialog. rightClickTheTitle schedules a timer
 * before the press; the timer fires inside the box's modal loop, reads the box and clicks OK, and
 * only then does the press return. Cases cover an ID3v1 tail, a file with no tags and a
 * RIFF-wrapped file from the shared fixtures.
 */
#include "control_window/control_window_fixture.h"

#include "support/id3v1_tail.h"
#include "support/shared_fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace quillbox::testing {
namespace {

// What the real information box showed, read from inside its modal loop before closing it.
struct ShownBox {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool closed = false;
};

// Reads the box once it is up and presses its OK button, as a user would.
void closeBoxWhenShown(ShownBox &shown, int triesLeft = 200) {
    // Each try waits 10 ms and retries up to 200 times until a QMessageBox is the active modal
    // widget.
    QTimer::singleShot(10, [&shown, triesLeft] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // When the tries run out, shown.closed stays false and the caller's expectation
            // reports that no box came up.
            if (triesLeft > 0)
                closeBoxWhenShown(shown, triesLeft - 1);
            return;
        }
        // Everything is read before the click, while the box still exists.
        shown = {box->text(), box->windowTitle(), box->icon(), false};
        box->button(QMessageBox::Ok)->click();
        shown.closed = true;
    });
}

class InformationBox : public ControlWindowTest {
protected:
    QtMessageBoxes realBoxes;

    // The control window with real message boxes, started on `path`.
    ControlWindow &startOn(const QString &path) {
        // A 1000 ms length reply lets the service accept the file, so the window has media loaded
        // when the title is clicked.
        playable(path, 1000);
        window = std::make_unique<ControlWindow>(
            ControlWindowServices{player, pointer, dialog, realBoxes, lifetime, cell, screenSaver,
                                  monitors, screen, path});
        realBoxes.setParent(window.get());
        window->load();
        return *window;
    }

    ShownBox rightClickTheTitle(ControlWindow &f) {
        ShownBox shown;
        closeBoxWhenShown(shown);
        // This call blocks in the box's modal loop until the timer above clicks OK.
        QTest::mousePress(f.titleLabel, Qt::RightButton);
        EXPECT_TRUE(shown.closed) << "the box never came up";
        return shown;
    }
};

TEST_F(InformationBox, ShowsTheTailTagsUnderTheirLabels) {
    // There are 500 filler bytes before the tail; the comment's two trailing blanks are expected
    // back unchanged in the text below.
    const QString path = writeFile(
        "tagged.mp3", QByteArray(500, 'a') + id3v1Tail({{Id3v1Field::Title, "Song Name"},
                                                        {Id3v1Field::Artist, "Singer"},
                                                        {Id3v1Field::Album, "Album"},
                                                        {Id3v1Field::Year, "2001"},
                                                        {Id3v1Field::Comment, "Comment  "}}));
    ControlWindow &f = startOn(path);
    const ShownBox shown = rightClickTheTitle(f);
    EXPECT_EQ(shown.caption, "MediaInformaitons");
    EXPECT_EQ(shown.icon, QMessageBox::Information);
    // The text is the quoted path, then one "Label:value" line per field joined by \n, with no
    // newline after the last.
    EXPECT_EQ(shown.text, '"' + path +
                              "\"\nTitle:Song Name\nArtist:Singer\nAlbum:Album\nYear:2001\n"
                              "Comments:Comment  ");
    EXPECT_EQ(dialog.shown, 0) << "a right click with a file loaded opens nothing";
}

TEST_F(InformationBox, UntaggedFileShowsTheLabelsAlone) {
    const QString path = writeFile("plain.wav", QByteArray(500, 'w'));
    const ShownBox shown = rightClickTheTitle(startOn(path));
    // With no tail, each label is still shown with nothing after its colon.
    EXPECT_EQ(shown.text, '"' + path + "\"\nTitle:\nArtist:\nAlbum:\nYear:\nComments:");
}

TEST_F(InformationBox, RiffWrappedMp3ShowsItsInfoList) {
    const QString path = fixturesDir() + "/riff/rmp3_inam_iart.rmp";
    const ShownBox shown = rightClickTheTitle(startOn(path));
    EXPECT_EQ(shown.text,
              '"' + path + "\"\nTitle:Morning Song\nArtist:The Examples\nAlbum:\nYear:\nComments:");
}

} // namespace
} // namespace quillbox::testing
