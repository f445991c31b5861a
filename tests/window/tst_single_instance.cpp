// The real program, started as a user starts it: one instance at a time, a later start on a
// folder or a picture hands it to the running window ("Open with"), and a lock that a killed
// instance leaves behind does not keep the next start out. The hand-over channel stays open
// to later starts whatever other programs of the user do to it: connections that say nothing
// or too much, its socket removed, the window out of file handles.

#include "files/hand_over_message.h"
#include "support/temp_folder.h"

#include <QLockFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Connections to the window's channel made with the system's own calls, so that this test
// can hold hundreds of them and see which the window has closed.
class Connections {
public:
    Connections() = default;
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;
    ~Connections() {
        for (const int fd : m_fds)
            ::close(fd);
    }

    // A connection to the socket at `path`; false when none could be made in a second or two.
    bool Open(const QString& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // A full queue of connections makes connect wait; not for ever.
        const timeval wait{.tv_sec = 2, .tv_usec = 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (size_t(name.size()) >= sizeof address.sun_path) {
            ::close(fd);
            return false;
        }
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return false;
        }
        m_fds.push_back(fd);
        return true;
    }

    // Sends `bytes` on the connection at `index`; false when not all of them went.
    bool Send(size_t index, const QByteArray& bytes) const {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t now = ::send(m_fds[index], bytes.constData() + sent,
                                       size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (now <= 0)
                return false;
            sent += now;
        }
        return true;
    }

    // The byte the window answered on the connection at `index`, -1 for none yet, -2 when it
    // closed the connection without one.
    int Answer(size_t index) const {
        pollfd ready{.fd = m_fds[index], .events = POLLIN, .revents = 0};
        if (::poll(&ready, 1, 0) <= 0)
            return -1;
        char byte = 0;
        const ssize_t got = ::recv(m_fds[index], &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return got == 1 ? int(static_cast<unsigned char>(byte)) : -2;
    }

    // How many of the connections the window has not closed.
    int StillOpen() const {
        int open = 0;
        for (size_t i = 0; i < m_fds.size(); ++i)
            open += Answer(i) != -2;
        return open;
    }

    size_t Count() const { return m_fds.size(); }

private:
    std::vector<int> m_fds;
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

    TempFolder m_runtime;

    // The folder the running window shows: its tree makes that the process's current folder.
    static QString FolderShownBy(const QProcess* process) {
        return QFileInfo(u"/proc/%1/cwd"_s.arg(process->processId())).symLinkTarget();
    }

    QProcess* Start(const QStringList& arguments = {},
                    QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel) {
        auto* process = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.Path());
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(channels);
        process->start(QStringLiteral(PIXTOMA_EXECUTABLE), arguments);
        if (!process->waitForStarted(5000))
            qFatal("cannot start the program");
        return process;
    }

    QString SocketPath() const {
        return QDir(m_runtime.Path()).filePath(u"PIXTOMA_3_2023.socket"_s);
    }

    // The first window, once it listens; null when it does not come to that.
    QProcess* StartWindow() {
        // What a window killed by an earlier test left: the new one makes its own.
        QFile::remove(SocketPath());
        QProcess* window = Start();
        // Waited for rather than assumed after a fixed time: a start under the sanitizers or
        // on a busy machine takes longer to get there.
        const bool listening =
            QTest::qWaitFor([&] { return QFileInfo(SocketPath()).exists(); }, 30000);
        return listening && window->state() == QProcess::Running ? window : nullptr;
    }

    // A later start on `folder`: true when it ended by itself and the window entered the
    // folder.
    bool HandedOver(QProcess* window, const QString& folder) {
        QProcess* later = Start({folder});
        if (!later->waitForFinished(30000) || later->exitCode() != 0)
            return false;
        return QTest::qWaitFor([&] { return FolderShownBy(window) == folder; }, 10000);
    }

private Q_SLOTS:
    void initTestCase() {
        QFile::setPermissions(m_runtime.Path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Every window a test started goes with it, so the next one starts the first.
    void cleanup() {
        for (QProcess* process : findChildren<QProcess*>()) {
            process->kill();
            process->waitForFinished(5000);
            delete process;
        }
    }

    void secondStartEndsAtOnceWhileTheFirstRuns() {
        QProcess* first = Start();
        // Waited for rather than assumed after a fixed time: a start under the sanitizers or on
        // a busy machine takes longer to get there.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFile::exists(QDir(m_runtime.Path()).filePath(u"PIXTOMA_3_2023.lock"_s)), 30000);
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
        QCOMPARE(socket.permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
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
    }

    void connectionsThatSayNothingAreBoundedAndDropped() {
        QProcess* window = StartWindow();
        QVERIFY(window);
        Connections idle;
        for (int i = 0; i < 200; ++i)
            QVERIFY2(idle.Open(SocketPath()), "the window took no more connections");
        // The window keeps no more than its bound of them open: the others it closes at once,
        // long before it drops the ones that say nothing.
        QTRY_VERIFY_WITH_TIMEOUT(idle.StillOpen() <= kMaxOpenHandOvers, kHandOverWaitMs * 2 / 3);
        // A later start gets through all the same: when the kept ones are dropped, if not
        // before.
        TempFolder pictures;
        QVERIFY2(HandedOver(window, pictures.Path()), "the path was not handed over");
        QTRY_COMPARE_WITH_TIMEOUT(idle.StillOpen(), 0, kHandOverWaitMs + 5000);
        QCOMPARE(window->state(), QProcess::Running);
    }

    void messagesNoStartSendsAreDroppedUnanswered() {
        QProcess* window = StartWindow();
        QVERIFY(window);
        const QString startFolder = FolderShownBy(window);
        TempFolder pictures;
        const QByteArray folder = pictures.Path().toUtf8();
        const QByteArray whole = folder + '\0';
        const QList<std::pair<const char*, QByteArray>> refused = {
            {"nothing", {}},
            {"no end", folder},
            {"a relative path", "tmp" + QByteArray(1, '\0')},
            {"not UTF-8", folder + "/\xff" + QByteArray(1, '\0')},
            {"more after its end", whole + whole},
            {"over the bound", QByteArray(kMaxHandOverMessage, '/')},
        };
        Connections connections;
        for (const auto& [what, bytes] : refused) {
            QVERIFY(connections.Open(SocketPath()));
            QVERIFY2(connections.Send(connections.Count() - 1, bytes), what);
        }
        QTRY_COMPARE_WITH_TIMEOUT(connections.StillOpen(), 0, kHandOverWaitMs + 5000);
        for (size_t i = 0; i < connections.Count(); ++i)
            QVERIFY2(connections.Answer(i) == -2, refused[qsizetype(i)].first);
        QCOMPARE(FolderShownBy(window), startFolder);
        // What a later start sends is answered, and the window enters the folder.
        QVERIFY(connections.Open(SocketPath()));
        QVERIFY(connections.Send(connections.Count() - 1, HandOverMessage(pictures.Path())));
        QTRY_COMPARE_WITH_TIMEOUT(connections.Answer(connections.Count() - 1), int(kHandOverTaken),
                                  10000);
        QTRY_COMPARE_WITH_TIMEOUT(FolderShownBy(window), pictures.Path(), 10000);
    }

    void listensAgainWhenItsSocketGoes() {
        QProcess* window = StartWindow();
        QVERIFY(window);
        TempFolder pictures;
        QVERIFY(QDir(pictures.Path()).mkpath(u"a"_s));
        QVERIFY(QDir(pictures.Path()).mkpath(u"b"_s));
        // Removed, by a cleaner of the runtime folder say; then replaced by a plain file.
        QVERIFY(QFile::remove(SocketPath()));
        QVERIFY2(HandedOver(window, pictures.FilePath(u"a"_s)), "not handed over once removed");
        QVERIFY(QFileInfo(SocketPath()).exists());
        QVERIFY(QFile::remove(SocketPath()));
        m_runtime.Write(u"PIXTOMA_3_2023.socket"_s, "x");
        QVERIFY2(HandedOver(window, pictures.FilePath(u"b"_s)), "not handed over once replaced");
    }

    void listensAgainAfterRunningOutOfFileHandles() {
#if defined(__SANITIZE_ADDRESS__)
        // Their runtime tests whether memory can be read through a pipe, which it cannot make
        // in a process without a free file handle, and so reports a fault that is none.
        QSKIP("the sanitizers report false errors in a window that has no file handle left");
#endif
        QProcess* window = StartWindow();
        QVERIFY(window);
        // The window is left a few file handles more than it uses now, then given more
        // connections than that: taking the next one fails for want of a handle.
        const pid_t pid = pid_t(window->processId());
        const qsizetype used =
            QDir(u"/proc/%1/fd"_s.arg(pid))
                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                .size();
        QVERIFY(used > 0);
        rlimit limit{};
        QCOMPARE(::prlimit(pid, RLIMIT_NOFILE, nullptr, &limit), 0);
        limit.rlim_cur = rlim_t(used + 8);
        QCOMPARE(::prlimit(pid, RLIMIT_NOFILE, &limit, nullptr), 0);
        Connections idle;
        for (int i = 0; i < 40; ++i)
            idle.Open(SocketPath());
        TempFolder pictures;
        QVERIFY2(HandedOver(window, pictures.Path()), "the path was not handed over");
        QVERIFY(QFileInfo(SocketPath()).exists());
        QCOMPARE(window->state(), QProcess::Running);
    }

    void laterStartThatIsNotTakenSaysSo() {
        // An instance holds the lock but takes nothing (here this test holds it): the later
        // start waits a few seconds, then says so, and ends with 0 as every start does.
        QLockFile lock(QDir(m_runtime.Path()).filePath(u"PIXTOMA_3_2023.lock"_s));
        QVERIFY(lock.tryLock(0));
        TempFolder pictures;
        QProcess* later = Start({pictures.Path()}, QProcess::SeparateChannels);
        QVERIFY2(later->waitForFinished(30000), "the later start did not end by itself");
        QCOMPARE(later->exitCode(), 0);
        const QString error = QString::fromUtf8(later->readAllStandardError());
        QVERIFY2(
            error.contains(
                u"pixtoma: działające okno programu nie potwierdziło przyjęcia ścieżki \"%1\""_s
                    .arg(pictures.Path())),
            qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
