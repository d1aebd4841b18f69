// The one main of the GUI tests: the real widgets on the offscreen platform unless the caller
// names another, so the tests (and the test discovery at build time) need no display.
#include "platform/desktop/fonts.h"
#include "support/offscreen_platform.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    quillbox::testing::useOffscreenPlatform();
    QApplication app(argc, argv);
    quillbox::registerFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
