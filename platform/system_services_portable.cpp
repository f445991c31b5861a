#include "platform/system_services_qt.h"

std::unique_ptr<SystemServices> MakeSystemServices() {
    return std::make_unique<QtSystemServices>();
}
