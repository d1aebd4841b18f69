/*
 * Runs the real Qt file-open dialog and answers it from inside its own modal loop. A zero-delay
 * timer picks up the active modal dialog, then selects and accepts, or rejects. The test checks
 * the converted filter, the chosen path and title, and that a cancel keeps the earlier choice.
 */
#include "platform/desktop/file_open_dialog.h"

#include "support/temp_files.h"

#include <QApplication>
#include <QFileDialog>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace quillbox {
namespace {

// Runs `answer` on the real dialog once it is up, from inside its modal loop.
void whenDialogShows(std::function<void(QFileDialog *)> answer) {
    // A zero-delay timer fires only once showOpen's modal loop is running, so the dialog exists by
    // then. It must therefore be armed before showOpen is called.
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(dialog);
    });
}

TEST(QtFileOpenDialog, AcceptedChoiceGivesPathAndTitleAndCancelKeepsThem) {
    QTemporaryDir dir;
    const QString path = testing::writeFileIn(dir, "Song One.MP3", {});

    QtFileOpenDialog dialog;
    dialog.filter = "All media Files|*.mid;*.mp3;";
    QStringList offered;
    whenDialogShows([&](QFileDialog *shown) {
        offered = shown->nameFilters();
        shown->selectFile(path);
        QMetaObject::invokeMethod(shown, "accept");
    });
    EXPECT_TRUE(dialog.showOpen());
    EXPECT_EQ(offered, QStringList{"All media Files (*.mid *.mp3)"});
    EXPECT_EQ(dialog.fileName, path);
    EXPECT_EQ(dialog.fileTitle, "Song One.MP3");

    // A rejected dialog makes showOpen return false and leaves fileName and fileTitle from the
    // last accepted choice.
    whenDialogShows([](QFileDialog *shown) { shown->reject(); });
    EXPECT_FALSE(dialog.showOpen());
    EXPECT_EQ(dialog.fileName, path);
    EXPECT_EQ(dialog.fileTitle, "Song One.MP3");
}

} // namespace
} // namespace quillbox
