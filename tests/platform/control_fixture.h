#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

// How a user works a control, for tables of cases that act on it in each of these ways.
enum class UserAction { MouseClick, SpaceKey, EnterKey, ReturnKey, DoubleClick };
Q_DECLARE_METATYPE(UserAction)

inline void Touch(const QString& path) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

inline QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A fresh host window for the controls of one test; a test class derives from it and calls
// SetUp from init() and TearDown from cleanup().
class ControlHost {
protected:
    void SetUp() {
        m_host = std::make_unique<QWidget>();
        m_host->resize(772, 300);
    }
    void TearDown() { m_host.reset(); }
    bool ShowHost() {
        m_host->show();
        return QTest::qWaitForWindowExposed(m_host.get());
    }

    std::unique_ptr<QWidget> m_host;
};

// The host window and beside it a folder tree made afresh for each test:
// root/ Alpha/{a.jpg, b.jpg}, beta 9/, beta 10/, .hidden/, IMG_10.jpg, img_2.jpg,
// .secret.jpg, and on Unix "link" -> Alpha. The folder controls move the process's current
// folder, so it is put back after each test.
class ControlFolders : public ControlHost {
protected:
    void SetUp() {
        m_savedCurrent = QDir::currentPath();
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_temp->isValid());
        // The folder list reports what the system calls the folder, so compare against that.
        m_root = QFileInfo(m_temp->path()).canonicalFilePath();
        MakeFolders();
        ControlHost::SetUp();
    }
    void TearDown() {
        ControlHost::TearDown();
        QDir::setCurrent(m_savedCurrent);
        m_temp.reset();
    }
    QString Path(const QString& relative) const {
        return QDir::cleanPath(m_root + u'/' + relative);
    }

    QString m_root;

private:
    void MakeFolders() {
        const QDir root(m_root);
        for (const QString& name : {u"Alpha"_s, u"beta 9"_s, u"beta 10"_s, u".hidden"_s})
            QVERIFY(root.mkdir(name));
        for (const QString& name : {u"IMG_10.jpg"_s, u"img_2.jpg"_s, u".secret.jpg"_s,
                                    u"Alpha/a.jpg"_s, u"Alpha/b.jpg"_s})
            Touch(Path(name));
#ifdef Q_OS_UNIX
        QVERIFY(QFile::link(Path(u"Alpha"_s), Path(u"link"_s)));
#endif
    }

    QString m_savedCurrent;
    std::unique_ptr<QTemporaryDir> m_temp;
};
