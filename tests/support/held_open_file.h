#pragma once

#include <QString>

// A file another program holds open without sharing it, as a Windows program may: while this
// lives, every other open of the file fails with a sharing violation. Windows only
// (held_open_file_win.cpp); the tests that use it skip elsewhere.
class HeldOpenFile {
public:
    explicit HeldOpenFile(const QString& path);
    ~HeldOpenFile();
    HeldOpenFile(const HeldOpenFile&) = delete;
    HeldOpenFile& operator=(const HeldOpenFile&) = delete;

    bool Held() const;

private:
    void* m_handle;
};
