#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>
#include <QStringView>

#include <memory>

// The one way this program replaces a file: the new content goes into a temporary file
// beside the target, every write is checked (the last buffered bytes too), and only then is
// the temporary file renamed over the target. Whatever fails on the way, the temporary file
// is removed, the previous file stays whole and PixtomaError says why ("Nie można zapisać
// pliku "...": Brak miejsca na dysku").
//
// The rename replaces the directory entry itself: a target that is a symbolic link is
// replaced by a regular file, and nothing is ever written through the link to where it
// points. The new file gets the permissions of the regular file it replaces, or the usual
// ones for a new file (0666 less the umask).
//
// The temporary file is hidden and named after the target, ".NAME.pixtoma-part", so that
// what a killed save leaves is found again without looking through the folder: the save
// holds a lock on it while it runs, and the next save of NAME removes one that no save
// holds. While another save of NAME is in progress, ".NAME.1.pixtoma-part" (2, 3, ...) is
// taken instead, and left to it.
class SafeSave {
public:
    struct Options {
        // The file, and then its rename, reach the disk before Commit returns: a page or a
        // template a user waits for. Files that are made again when lost skip the wait.
        bool sync = true;
        // A large file that the save replaces is let go on the global thread pool, so that
        // the save does not wait while the system frees it.
        bool releaseReplacedLater = true;
        // The most the new file may allow: it gets the permissions it would have had (the
        // replaced file's, or the usual ones) less those not in here, before its first byte
        // is written, so that it is never seen more open than asked.
        QFileDevice::Permissions permissionsAtMost = QFileDevice::Permissions::fromInt(0x7777);
    };

    // Creates the temporary file. Throws PixtomaError when it cannot.
    explicit SafeSave(const QString& path);
    SafeSave(const QString& path, Options options);
    // Without Commit, the temporary file is removed and the target left as it was.
    ~SafeSave();
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    void Write(QByteArrayView bytes);
    // Writes what is buffered, syncs when asked to, and puts the file in place of the target.
    void Commit();

    // True for the name of a temporary file of this class whose target's name satisfies
    // `isTarget`.
    template <typename IsTarget>
    static bool IsTemporaryName(QStringView name, IsTarget&& isTarget) {
        const QStringView target = TemporaryTarget(name);
        if (target.isEmpty())
            return false;
        if (isTarget(target))
            return true;
        const QStringView numbered = WithoutNumber(target);
        return !numbered.isEmpty() && isTarget(numbered);
    }
    // Removes the temporary file at `path` unless a save in progress holds it.
    static void RemoveLeftover(const QString& path);

private:
    struct Handle;
    void Flush();
    [[noreturn]] void Fail(const QString& reason);
    // NAME of ".NAME.pixtoma-part" (which may itself end in ".<number>"), or empty.
    static QStringView TemporaryTarget(QStringView name);
    // `name` without its last ".<number>", or empty when it has none.
    static QStringView WithoutNumber(QStringView name);

    QString m_path;
    Options m_options;
    std::unique_ptr<Handle> m_handle;
    QByteArray m_buffer;
};

// Copies the regular file `source` over `target` the same way: a copy that fails half-way
// leaves the file that was there whole, and a file copied onto itself is read whole before it
// is replaced. Throws PixtomaError saying why it failed.
void SaveCopyOfFile(const QString& source, const QString& target);
