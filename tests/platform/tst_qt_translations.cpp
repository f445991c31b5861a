// Qt's own texts in Polish: the standard buttons of Qt's dialogs (the icon chooser's file
// dialog among them) speak as the window does.

#include "platform/qt_translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestQtTranslations : public QObject {
    Q_OBJECT

    static QString ButtonText(QDialogButtonBox::StandardButton which) {
        const QDialogButtonBox box(which);
        return box.button(which)->text();
    }

private Q_SLOTS:
    void standardButtonsSpeakPolish() {
        // Before: Qt's English, so what follows shows the translation at work.
        QCOMPARE(ButtonText(QDialogButtonBox::Cancel), u"Cancel"_s);
        QVERIFY(LoadQtPolishTranslations(*QCoreApplication::instance()));
        QCOMPARE(ButtonText(QDialogButtonBox::Cancel), u"Anuluj"_s);
        QCOMPARE(ButtonText(QDialogButtonBox::Open), u"Otwórz"_s);
        QCOMPARE(ButtonText(QDialogButtonBox::Save), u"Zachowaj"_s);
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qt_translations.moc"
