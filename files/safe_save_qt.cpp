#include "files/safe_save.h"

#include "files/file_errors.h"

#include <QFile>
#include <QSaveFile>

// Where the system calls of the Unix version are missing, the platform's atomic save stands
// in, with the buffer written out and checked before the commit, which does not check it
// itself. Its temporary files have names of its own, which the next save does not look for.

namespace {
const QString& SaveVerb() {
    static const QString verb = QStringLiteral("zapisać");
    return verb;
}
} // namespace

struct SafeSave::Handle {
    QSaveFile file;
};

SafeSave::SafeSave(const QString& path, Options options)
    : m_path(path), m_options(options), m_handle(std::make_unique<Handle>()) {
    m_handle->file.setFileName(path);
    if (!m_handle->file.open(QIODevice::WriteOnly))
        ThrowFileError(SaveVerb(), m_path, m_handle->file.errorString());
    // Set on the temporary file, which the commit renames.
    const QFileDevice::Permissions permissions = m_handle->file.permissions();
    if ((permissions & ~options.permissionsAtMost) &&
        !m_handle->file.setPermissions(permissions & options.permissionsAtMost))
        Fail(m_handle->file.errorString());
}

SafeSave::~SafeSave() {
    if (m_handle->file.isOpen())
        m_handle->file.cancelWriting();
}

void SafeSave::Fail(const QString& reason) {
    m_handle->file.cancelWriting();
    ThrowFileError(SaveVerb(), m_path, reason);
}

void SafeSave::Write(QByteArrayView bytes) {
    if (m_handle->file.write(bytes.data(), bytes.size()) != bytes.size())
        Fail(m_handle->file.errorString());
}

void SafeSave::Flush() {
    if (!m_handle->file.flush())
        Fail(m_handle->file.errorString());
}

void SafeSave::Commit() {
    Flush();
    if (!m_handle->file.commit())
        Fail(m_handle->file.errorString());
}

void SafeSave::RemoveLeftover(const QString& path) {
    QFile::remove(path);
}
