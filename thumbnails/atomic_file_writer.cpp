#include "thumbnails/atomic_file_writer.h"

#include "files/paths.h"

#include <QRandomGenerator>

#include <filesystem>

namespace {
constexpr QStringView kPartSuffix = u".pixtoma-part";
constexpr qsizetype kTokenLength = 8;
} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& folder, const QString& name)
    : m_target(JoinPath(folder, name)) {
    // A random part name keeps two processes writing the same thumbnail out of each other's
    // way; NewOnly never opens through a link planted under that name.
    for (int attempt = 0; attempt < 4 && !m_part.isOpen(); ++attempt) {
        const QString token = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(),
                                                       kTokenLength, 16, QLatin1Char('0'));
        m_part.setFileName(m_target + u'.' + token + kPartSuffix.toString());
        m_part.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (m_part.isOpen()) {
        m_part.close();
        m_part.remove();
    }
}

bool AtomicFileWriter::Write(QByteArrayView bytes) {
    if (!m_part.isOpen() || m_failed)
        return false;
    if (m_part.write(bytes.data(), bytes.size()) != bytes.size())
        m_failed = true;
    return !m_failed;
}

bool AtomicFileWriter::Commit() {
    if (!m_part.isOpen())
        return false;
    // The last buffered bytes reach the file at flush and close: their failure is a failure.
    if (!m_part.flush())
        m_failed = true;
    m_part.close();
    if (m_part.error() != QFileDevice::NoError)
        m_failed = true;
    std::error_code error;
    if (!m_failed)
        std::filesystem::rename(m_part.fileName().toStdU16String(), m_target.toStdU16String(),
                                error);
    if (m_failed || error) {
        m_part.remove();
        return false;
    }
    return true;
}

QStringView AtomicFileWriter::PartTarget(QStringView name) {
    if (!name.endsWith(kPartSuffix))
        return {};
    const QStringView rest = name.chopped(kPartSuffix.size());
    if (rest.size() < kTokenLength + 2 || rest.at(rest.size() - kTokenLength - 1) != u'.')
        return {};
    for (QChar c : rest.last(kTokenLength)) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return {};
    }
    return rest.chopped(kTokenLength + 1);
}
