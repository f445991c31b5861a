#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

// The one way this program replaces a file: the new content goes into a temporary file
// beside the target, every write is checked (the last buffered bytes too), the data is
// synced to the disk, and only then is the temporary file renamed over the target. Whatever
// fails on the way, the temporary file is removed, the previous file stays whole and
// PixtomaError says why ("Nie można zapisać pliku "...": Brak miejsca na dysku").
//
// The rename replaces the directory entry itself: a target that is a symbolic link is
// replaced by a regular file, and nothing is ever written through the link to where it
// points. The new file gets the permissions of the regular file it replaces, or the usual
// ones for a new file (0666 less the umask).
class SafeSave {
public:
    // Creates the temporary file. Throws PixtomaError when it cannot.
    explicit SafeSave(const QString& path);
    // Without Commit, the temporary file is removed and the target left as it was.
    ~SafeSave();
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    void Write(QByteArrayView bytes);
    // Writes what is buffered, syncs, and puts the file in place of the target.
    void Commit();

private:
    struct Handle;
    void Flush();
    [[noreturn]] void Fail(const QString& reason);

    QString m_path;
    std::unique_ptr<Handle> m_handle;
    QByteArray m_buffer;
};

// Copies the regular file `source` over `target` the same way: a copy that fails half-way
// leaves the file that was there whole, and a file copied onto itself is read whole before it
// is replaced. Throws PixtomaError saying why it failed.
void SaveCopyOfFile(const QString& source, const QString& target);
