#include "control_fixture.h"
#include "platform/open_dialog.h"
#include "platform/system_services.h"
#include "platform/system_services_qt.h"

#include <QTest>

namespace {

// Answers only the open-file question; the other services are never asked here.
class OpenFileServices : public SystemServices {
public:
    // What the next GetOpenFileName returns; empty plays the user who cancels.
    QString answer;
    // One entry per call, in order, so the test sees both how often and with what filter it was
    // asked.
    QStringList filtersAsked;

    QString ExecutablePath() const override { return {}; }
    void MessageBeep(unsigned) override {}
    int MessageBox(QWidget*, const QString&, const QString&, unsigned) override { return IDOK; }
    void ShowError(QWidget*, const QString&) override {}
    void ShellOpen(QWidget*, const QString&) override {}
    bool CopyFile(const QString&, const QString&, bool) override { return false; }
    QString GetOpenFileName(QWidget*, const QString& filter) override {
        filtersAsked.append(filter);
        return answer;
    }
    QSize ScreenSize() const override { return {}; }
    void ProcessMessages() override {}
    bool ClaimSingleInstance(const QString&) override { return true; }
    void ListenForHandOvers(const QString&, std::function<void(const QString&)>) override {}
    bool HandOver(const QString&, const QString&) override { return false; }
};

} // namespace

class TestOpenDialog : public QObject, private ControlHost {
    Q_OBJECT

private Q_SLOTS:
    void init() { SetUp(); }
    void cleanup() { TearDown(); }

    void openDialogFilterConversion_data();
    void openDialogFilterConversion();
    void openDialogExecute();
};

void TestOpenDialog::openDialogFilterConversion_data() {
    QTest::addColumn<QString>("pipe");
    QTest::addColumn<QString>("qt");
    QTest::newRow("one pair") << u"Pliki ikon|*.ico"_s << u"Pliki ikon (*.ico)"_s;
    QTest::newRow("several pairs")
        << u"Icons|*.ico|All files|*.*"_s << u"Icons (*.ico);;All files (*.*)"_s;
    // Patterns are parted by semicolons, with or without a space after them; Qt wants single
    // spaces.
    QTest::newRow("several patterns")
        << u"Pictures|*.jpg;*.jpeg; *.png"_s << u"Pictures (*.jpg *.jpeg *.png)"_s;
    // A trailing name with no pattern after it is dropped and the complete pairs before it are
    // kept.
    QTest::newRow("name without patterns left out")
        << u"Icons|*.ico|Broken"_s << u"Icons (*.ico)"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestOpenDialog::openDialogFilterConversion() {
    QFETCH(QString, pipe);
    QFETCH(QString, qt);
    QCOMPARE(QtFilterFrom(pipe), qt);
}

void TestOpenDialog::openDialogExecute() {
    TOpenDialog dialog(m_host.get());
    dialog.SetFilter(u"Pliki ikon|*.ico"_s);
    OpenFileServices services;

    services.answer = u"/pictures/site.ico"_s;
    QVERIFY(dialog.Execute(services, m_host.get()));
    QCOMPARE(dialog.FileName(), u"/pictures/site.ico"_s);

    // On an empty answer Execute returns false and FileName keeps the file chosen before.
    services.answer.clear();
    QVERIFY(!dialog.Execute(services, m_host.get()));
    QCOMPARE(dialog.FileName(), u"/pictures/site.ico"_s);
    // The service gets the filter in its pipe form both times, so Execute hands it over
    // unconverted.
    QCOMPARE(services.filtersAsked, QStringList({u"Pliki ikon|*.ico"_s, u"Pliki ikon|*.ico"_s}));
}
QTEST_MAIN(TestOpenDialog)
#include "tst_open_dialog.moc"
