// The real program, started as a user starts it: one instance at a time, and a lock that a
// killed instance leaves behind does not keep the next start out.

#include "support/temp_folder.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

class TestSingleInstance : public QObject {
    Q_OBJECT

    TempFolder m_runtime;

    QProcess* Start() {
        auto* process = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.Path());
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(PIXTOMA_EXECUTABLE), {});
        if (!process->waitForStarted(5000))
            qFatal("cannot start the program");
        return process;
    }

private Q_SLOTS:
    void initTestCase() {
        QFile::setPermissions(m_runtime.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void secondStartEndsAtOnceWhileTheFirstRuns() {
        QProcess* first = Start();
        // Waited for rather than assumed after a fixed time: a start under the sanitizers or on
        // a busy machine takes longer to get there.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(m_runtime.Path()).filePath(u"PIXTOMA_3_2023.lock"_s)),
                                 30000);
        QCOMPARE(first->state(), QProcess::Running);

        QProcess* second = Start();
        QVERIFY2(second->waitForFinished(10000), "the second instance did not end by itself");
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);

        // Killed without a chance to clean up: the next start runs all the same.
        ::kill(pid_t(first->processId()), SIGKILL);
        QVERIFY(first->waitForFinished(5000));
        QProcess* third = Start();
        QVERIFY2(!third->waitForFinished(1500), "a start after a killed instance ended at once");
        third->kill();
        third->waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
