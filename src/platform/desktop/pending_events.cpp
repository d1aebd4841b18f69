/*
 * Two thin wrappers over QCoreApplication::processEvents: one returns at once, and the other
 * blocks until an event arrives.
 */
#include "platform/desktop/pending_events.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace quillbox {

void processPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void waitForNextEvent() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace quillbox
