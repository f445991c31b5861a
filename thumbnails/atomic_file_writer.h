#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

// Writes a file whole or not at all: the bytes go into a part file beside the target,
// "NAME.<8 hex digits>.pixtoma-part", opened only if no file or link of that name exists,
// and Commit renames it over NAME. A process killed before the rename leaves NAME as it was
// (absent or its previous content) and at most a part file, which RemoveLeftoverParts of the
// next run deletes. Destroyed without Commit, the writer removes its part file.
class AtomicFileWriter {
public:
    AtomicFileWriter(const QString& folder, const QString& name);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool IsOpen() const { return m_part.isOpen(); }
    bool Write(QByteArrayView bytes);
    // Closes the part file and renames it over the target. False (and the part removed) when
    // any write, the close or the rename failed.
    bool Commit();

    // True for a part file's name ("NAME.<8 hex digits>.pixtoma-part") whose NAME satisfies
    // `isTarget`.
    template <typename IsTarget> static bool IsPartName(QStringView name, IsTarget&& isTarget) {
        const QStringView target = PartTarget(name);
        return !target.isEmpty() && isTarget(target);
    }

private:
    // NAME of a part file's name, or empty when `name` is not one.
    static QStringView PartTarget(QStringView name);

    QString m_target;
    QFile m_part;
    bool m_failed = false;
};
