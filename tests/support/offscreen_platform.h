#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QtGlobal>

namespace quillbox::testing {

// Before the QApplication: the real widgets on the offscreen platform unless the caller names
// another, so tests and benchmarks need no display. The offscreen platform warns on every
// raise(), which the windows do each time they show themselves; that warning is noise here,
// everything else is passed on.
inline void useOffscreenPlatform() {
    static QtMessageHandler passOn = nullptr;
    passOn = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (text != QLatin1String("This plugin does not support raise()"))
                passOn(type, context, text);
        });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace quillbox::testing
