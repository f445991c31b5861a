#include "support/held_open_file.h"

#include <windows.h>

HeldOpenFile::HeldOpenFile(const QString& path)
    : m_handle(::CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                             0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}

HeldOpenFile::~HeldOpenFile() {
    if (Held())
        ::CloseHandle(m_handle);
}

bool HeldOpenFile::Held() const {
    return m_handle != INVALID_HANDLE_VALUE;
}
