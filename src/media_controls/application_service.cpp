/*
 * Offers this object on the session bus: with a bus connection, it attaches the Application
 * adaptor and then takes the service name at the object path.
 */
#include "media_controls/application_service.h"

#include "media_controls/application_adaptor.h"

namespace quillbox {

namespace {

const QString kServiceName = QStringLiteral("org.quillbox.quillbox");
const QString kObjectPath = QStringLiteral("/org/quillbox/quillbox");

} // namespace

ApplicationService::ApplicationService(MprisPlayer &player, QObject *parent) : QObject(parent) {
    if (!offer_.connected())
        return;
    // The adaptor is a child of this object, so it lives and dies with the service.
    new ApplicationAdaptor(this, player);
    offer_.offer(this, kObjectPath, kServiceName);
}

} // namespace quillbox
