// The real program, started as a user starts it: one instance at a time, a later start on a
// folder or a picture hands it to the running window ("Open with"), and a lock that a killed
// instance leaves behind does not keep the next start out.

#include "support/temp_folder.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

class TestSingleInstance : public QObject {
    Q_OBJECT

    TempFolder m_runtime;

    // The folder the running window shows: its tree makes that the process's current folder.
    static QString FolderShownBy(const QProcess* process) {
        return QFileInfo(u"/proc/%1/cwd"_s.arg(process->processId())).symLinkTarget();
    }

    QProcess* Start(const QStringList& arguments = {}) {
        auto* process = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.Path());
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(PIXTOMA_EXECUTABLE), arguments);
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

        // A later start on a folder, then on a picture: handed over, the running window
        // enters it; the later start ends by itself.
        TempFolder pictures;
        QVERIFY(QDir(pictures.Path()).mkpath(u"Łódź/zima"_s));
        pictures.Write(u"Łódź/zima/a.jpg"_s, "x");
        const QString startFolder = FolderShownBy(first);
        QVERIFY(!startFolder.isEmpty());
        const QList<std::pair<QString, QString>> handOvers = {
            {pictures.FilePath(u"Łódź"_s), pictures.FilePath(u"Łódź"_s)},
            {pictures.FilePath(u"Łódź/zima/a.jpg"_s), pictures.FilePath(u"Łódź/zima"_s)},
        };
        for (const auto& [argument, shown] : handOvers) {
            QProcess* later = Start({argument});
            QVERIFY2(later->waitForFinished(10000), "the later start did not end by itself");
            QCOMPARE(later->exitCode(), 0);
            QTRY_COMPARE_WITH_TIMEOUT(FolderShownBy(first), shown, 10000);
        }
        // A later start without a path changes nothing (as before).
        QProcess* bare = Start();
        QVERIFY(bare->waitForFinished(10000));
        QCOMPARE(bare->exitCode(), 0);
        QTest::qWait(300);
        QCOMPARE(FolderShownBy(first), pictures.FilePath(u"Łódź/zima"_s));
        QCOMPARE(first->state(), QProcess::Running);
        // Only its owner can reach the channel.
        const QFileInfo socket(QDir(m_runtime.Path()).filePath(u"PIXTOMA_3_2023.socket"_s));
        QVERIFY(socket.exists());
        QCOMPARE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                         QFile::WriteOther),
                 QFile::Permissions());

        // Killed without a chance to clean up: the next start runs all the same.
        ::kill(pid_t(first->processId()), SIGKILL);
        QVERIFY(first->waitForFinished(5000));
        QProcess* third = Start();
        QVERIFY2(!third->waitForFinished(1500), "a start after a killed instance ended at once");
        // and listens where the killed one did.
        QProcess* fourth = Start({pictures.FilePath(u"Łódź"_s)});
        QVERIFY(fourth->waitForFinished(10000));
        QTRY_COMPARE_WITH_TIMEOUT(FolderShownBy(third), pictures.FilePath(u"Łódź"_s), 10000);
        third->kill();
        third->waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
