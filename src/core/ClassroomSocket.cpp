#include "core/ClassroomSocket.h"

#include "platform/Logging.h"

namespace {
// Keeps one provider in a function-local static.
ClassroomSocket::Provider &provider()
{
    static ClassroomSocket::Provider instance;
    return instance;
}
} // namespace

ClassroomSocket *ClassroomSocket::shared()
{
    if (!provider()) {
        qCWarning(lcSocket) << "no classroom socket client is registered";
        return nullptr;
    }
    // Each call asks the provider anew.
    return provider()();
}

void ClassroomSocket::setProvider(Provider newProvider)
{
    provider() = std::move(newProvider);
}
