/*
 * Checks folder listing against real temporary folders: which entries count as files, which as
 * subfolders, in what order they come, and when the limited listing gives nothing. Every test
 * builds its own QTemporaryDir, so none depends on another. Hidden entries are planted in three of
 * the tests to show that they stay out, and on Unix links and special files join them before the
 * results are compared with lists written out in natural order.
 */
#include "browse/folder_listing.h"
#include "support/special_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFolderListing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsFilesOnly();
    void listsSubfoldersOnly();
    void missingFolderListsNothing();
    void smallFolderIsListedUpToItsLimit();
};

void TestFolderListing::listsFilesOnly() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    for (const QString& name : {u"IMG_10.jpg"_s, u"img_2.jpg"_s, u"a.txt"_s, u".hidden.jpg"_s}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(dir.mkdir(u"subfolder"_s));
    QVERIFY(dir.mkdir(u".hidden folder"_s));
    // Natural order compares numbers by value and ignores case at first, so img_2 comes before
    // IMG_10; a plain code unit sort would put IMG_10 first.
    QStringList expected = {u"a.txt"_s, u"img_2.jpg"_s, u"IMG_10.jpg"_s};
#ifdef Q_OS_UNIX
    // A broken link, a pipe and a socket are still entries a user sees in the folder; a link
    // to a folder is a folder.
    QVERIFY(QFile::link(dir.filePath(u"gone.jpg"_s), dir.filePath(u"broken link"_s)));
    QVERIFY(QFile::link(dir.filePath(u"a.txt"_s), dir.filePath(u"link to file"_s)));
    QVERIFY(QFile::link(dir.filePath(u"subfolder"_s), dir.filePath(u"link to folder"_s)));
    QVERIFY(MakePipe(dir.filePath(u"pipe"_s)));
    QVERIFY(MakeSocket(dir.filePath(u"socket"_s)));
    expected = {u"a.txt"_s,        u"broken link"_s, u"img_2.jpg"_s, u"IMG_10.jpg"_s,
                u"link to file"_s, u"pipe"_s,        u"socket"_s};
#endif
    QCOMPARE(ListFolder(folder.path()).files.ToStringList(), expected);
}

void TestFolderListing::listsSubfoldersOnly() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QDir dir(folder.path());
    for (const QString& name : {u"b10"_s, u"B9"_s, u"a"_s, u".git"_s})
        QVERIFY(dir.mkdir(name));
    QFile file(dir.filePath(u"file"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QStringList expected = {u"a"_s, u"B9"_s, u"b10"_s};
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(dir.filePath(u"a"_s), dir.filePath(u"c link"_s)));
    // Nothing named gone exists, so this link leads nowhere and is not a subfolder; listsFilesOnly
    // expects such a link among the files.
    QVERIFY(QFile::link(dir.filePath(u"gone"_s), dir.filePath(u"d broken"_s)));
    expected.append(u"c link"_s);
#endif
    QCOMPARE(ListSubfolders(folder.path()), expected);
}

void TestFolderListing::missingFolderListsNothing() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString missing = QDir(folder.path()).filePath(u"not here"_s);
    QVERIFY(ListFolder(missing).files.isEmpty());
    QVERIFY(ListSubfolders(missing).isEmpty());
}

// Up to the limit a folder is listed in full and in order; hidden entries do not count
// towards it. One entry more and nothing comes back.
void TestFolderListing::smallFolderIsListedUpToItsLimit() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    for (const QString& name : {u"b10.jpg"_s, u"B9.jpg"_s, u".hidden.jpg"_s}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(dir.mkdir(u"sub"_s));
    QVERIFY(dir.mkdir(u".git"_s));

    // Five entries are on disk, but .hidden.jpg and .git do not count: two files and one subfolder
    // make exactly 3.
    const std::optional<FolderEntries> atLimit = ListSmallFolder(folder.path(), 3);
    // QVERIFY leaves the test when it fails, so the lines below do not read an empty optional.
    QVERIFY(atLimit.has_value());
    QCOMPARE(atLimit->files.ToStringList(), (QStringList{u"B9.jpg"_s, u"b10.jpg"_s}));
    QCOMPARE(atLimit->subfolders, QStringList{u"sub"_s});
    QVERIFY(!ListSmallFolder(folder.path(), 2).has_value());
    QCOMPARE(ListSmallFolder(folder.path(), 3)->files, ListFolder(folder.path()).files);
}

QTEST_GUILESS_MAIN(TestFolderListing)
#include "tst_folder_listing.moc"
