// The one main of the GUI tests: the real widgets on the offscreen platform unless the caller
// names another, so the tests (and the test discovery at build time) need no display.
#include "platform/desktop/fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform warns on every raise(), which the window does each time it shows
// itself; that warning is noise here, everything else is passed on.
void quietOffscreen(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (text == QLatin1String("This plugin does not support raise()"))
        return;
    defaultHandler(type, context, text);
}

} // namespace

int main(int argc, char **argv) {
    defaultHandler = qInstallMessageHandler(quietOffscreen);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quillbox::registerFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
