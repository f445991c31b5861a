// The real program on Windows, started as a user starts it: the named mutex keeps a second
// instance out, a killed instance leaves nothing that keeps the next start out, and a later
// start on a folder or a picture hands its path over the channel of the running instance.

#include "platform/system_services_qt.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QtTest>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

const wchar_t kMutexName[] = L"PIXTOMA_3_2023";

bool MutexExists() {
    const HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, kMutexName);
    if (!mutex)
        return false;
    ::CloseHandle(mutex);
    return true;
}

} // namespace

class TestSingleInstanceWindows : public QObject {
    Q_OBJECT

    QProcess* Start(const QStringList& arguments = {}) {
        auto* process = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QDir(QCoreApplication::applicationDirPath()).filePath(u"pixtoma.exe"_s),
                       arguments);
        if (!process->waitForStarted(10000))
            qFatal("cannot start the program");
        return process;
    }

private Q_SLOTS:
    // Whoever holds the name, the start ends by itself, silently, with 0; once it is free, the
    // next start runs.
    void theNamedMutexKeepsASecondInstanceOut() {
        QVERIFY(!MutexExists());
        const HANDLE held = ::CreateMutexW(nullptr, TRUE, kMutexName);
        QVERIFY(held);
        QProcess* second = Start();
        QVERIFY2(second->waitForFinished(20000), "the start did not end by itself");
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        ::CloseHandle(held);

        QProcess* first = Start();
        QVERIFY2(!first->waitForFinished(3000), "the only instance ended at once");
        QTRY_VERIFY_WITH_TIMEOUT(MutexExists(), 20000);
        first->kill();
        QVERIFY(first->waitForFinished(10000));
        // Killed without a chance to clean up: the system freed the name.
        QTRY_VERIFY_WITH_TIMEOUT(!MutexExists(), 10000);
    }

    // This test takes the running instance's place: it holds the name (for the rest of its
    // life, as the program does) and listens where the program does. A later start on a
    // folder or a picture hands the path over and ends; one without a path hands nothing.
    void aLaterStartHandsItsPathOver() {
        const std::unique_ptr<SystemServices> services = MakeSystemServices();
        QVERIFY(services->ClaimSingleInstance(u"PIXTOMA_3_2023"_s));
        QStringList received;
        services->ListenForHandOvers(u"PIXTOMA_3_2023"_s,
                                     [&received](const QString& text) { received.append(text); });
        TempFolder pictures;
        QVERIFY(QDir(pictures.Path()).mkdir(u"Łódź"_s));
        const QString folder = pictures.FilePath(u"Łódź"_s);
        const QString picture = pictures.Write(u"Łódź/a.jpg"_s, "x");
        for (const QString& path : {folder, picture}) {
            // Waited for with the events running, as the running window's loop runs.
            QProcess* later = Start({path});
            QTRY_COMPARE_WITH_TIMEOUT(later->state(), QProcess::NotRunning, 20000);
            QCOMPARE(later->exitCode(), 0);
            QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 10000);
            QCOMPARE(QDir::toNativeSeparators(received.takeFirst()), path);
        }
        QProcess* bare = Start();
        QTRY_COMPARE_WITH_TIMEOUT(bare->state(), QProcess::NotRunning, 20000);
        QCOMPARE(bare->exitCode(), 0);
        QTest::qWait(500);
        QCOMPARE(received, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstanceWindows)
#include "tst_single_instance_win.moc"
