// The real program on Windows, started as a user starts it: the named mutex keeps a second
// instance out, and a killed instance leaves nothing that keeps the next start out.

#include <QDir>
#include <QCoreApplication>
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
};

QTEST_GUILESS_MAIN(TestSingleInstanceWindows)
#include "tst_single_instance_win.moc"
