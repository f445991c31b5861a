#pragma once



#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A temporary folder for one test with helpers to write and read its files byte for byte.
class TempFolder {
public:
    TempFolder() { QVERIFY2(m_dir.isValid(), "cannot make a temporary folder"); }

    // In the system's own form, as the window shows paths: backslashes on Windows.
    QString Path() const { return QDir::toNativeSeparators(m_dir.path()); }
    QString FilePath(const QString& name) const {
        return QDir::toNativeSeparators(QDir(m_dir.path()).filePath(name));
    }

    QString Write(const QString& name, const QByteArray& bytes) const {
        const QString path = FilePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QByteArray Read(const QString& name) const {
        QFile file(FilePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return file.readAll();
    }

private:
    QTemporaryDir m_dir;
};

// Lines in file form: a byte-order mark, then every line followed by CR LF.
inline QByteArray FileForm(const QList<QByteArray>& lines) {
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}
