#include "support/instance_marker.h"

#include <windows.h>

bool InstanceMarkerHeld(const QString&) {
    const HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, L"PIXTOMA_3_2023");
    if (!mutex)
        return false;
    ::CloseHandle(mutex);
    return true;
}
