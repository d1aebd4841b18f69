#include "media_controls/application_service.h"

#include "media_controls/application_adaptor.h"
#include "media_controls/session_bus.h"

namespace quillbox {

namespace {

const QString kServiceName = QStringLiteral("org.quillbox.quillbox");
const QString kObjectPath = QStringLiteral("/org/quillbox/quillbox");

} // namespace

ApplicationService::ApplicationService(MprisPlayer &player, QObject *parent)
    : QObject(parent), bus_(announcedSessionBus()) {
    if (!bus_.isConnected())
        return;
    new ApplicationAdaptor(this, player);
    if (!bus_.registerObject(kObjectPath, this))
        return;
    if (!bus_.registerService(kServiceName)) {
        bus_.unregisterObject(kObjectPath);
        return;
    }
    offered_ = true;
}

ApplicationService::~ApplicationService() {
    if (!offered_)
        return;
    bus_.unregisterService(kServiceName);
    bus_.unregisterObject(kObjectPath);
}

} // namespace quillbox
