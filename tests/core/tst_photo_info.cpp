// A photo's information for the page's viewer: what is read from the photo, what the page gets
// (never the position), and when the file beside the thumbnail is written.

#include "support/temp_folder.h"
#include "thumbnails/photo_info.h"
#include "thumbnails/thumbnail_job.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QtTest>

namespace {

// A photo of 64 x 48 pixels turned upright by its EXIF orientation (90 degrees), taken with a
// position, and a lens name holding a quote, a backslash and "</script>".
const QString kPhoto = QStringLiteral(PIXTOMA_TEST_DATA "/photo_exif.jpg");

// The object the script hands to pixtomaOpis.
QJsonObject ScriptObject(const QByteArray& script) {
    const qsizetype from = script.indexOf("pixtomaOpis(");
    const qsizetype to = script.lastIndexOf(");");
    if (from < 0 || to < from)
        return {};
    const qsizetype start = from + qsizetype(qstrlen("pixtomaOpis("));
    return QJsonDocument::fromJson(script.mid(start, to - start)).object();
}

} // namespace

class TestPhotoInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void photoWithExifGivesEverythingButItsPosition() {
        const QByteArray script = PhotoInfoScript(ReadPhotoInfo(kPhoto));
        const QJsonObject info = ScriptObject(script);
        QCOMPARE(info.value(u"name"_s).toString(), u"photo_exif.jpg"_s);
        // Upright: the stored 64 x 48 turned a quarter.
        QCOMPARE(info.value(u"width"_s).toInt(), 48);
        QCOMPARE(info.value(u"height"_s).toInt(), 64);
        QCOMPARE(info.value(u"bytes"_s).toInteger(), QFileInfo(kPhoto).size());
#ifdef PIXTOMA_HAVE_LIBEXIF
        QCOMPARE(info.value(u"taken"_s).toString(), u"2025:12:24 09:05:00"_s);
        QCOMPARE(info.value(u"make"_s).toString(), u"NIKON"_s);
        QCOMPARE(info.value(u"model"_s).toString(), u"NIKON D750"_s);
        QCOMPARE(info.value(u"lens"_s).toString(), uR"(50 mm "f/1.8" \ </script>)"_s);
        QCOMPARE(info.value(u"exposure"_s).toString(), u"2"_s);
        QCOMPARE(info.value(u"fNumber"_s).toDouble(), 1.8);
        QCOMPARE(info.value(u"iso"_s).toInt(), 6400);
        QCOMPARE(info.value(u"focalLength"_s).toDouble(), 50.0);
#endif
        // Nothing of the position: no key for it, none of its numbers.
        for (const char* position : {"gps", "lat", "lon", "52.2", "52,2", "21.0"})
            QVERIFY2(!script.toLower().contains(position), position);
        QVERIFY(script.startsWith("// Pixtoma: "));
        QVERIFY(script.endsWith(");\n"));
    }

    void pictureWithoutExifGivesItsNameAndSizes() {
        TempFolder folder;
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(folder.FilePath(u"plain.png"_s)));
        const QJsonObject info =
            ScriptObject(PhotoInfoScript(ReadPhotoInfo(folder.FilePath(u"plain.png"_s))));
        QCOMPARE(info.keys(), (QStringList{u"bytes"_s, u"height"_s, u"name"_s, u"width"_s}));
        QCOMPARE(info.value(u"width"_s).toInt(), 30);
    }

    // The thumbnail job writes the file beside each thumbnail, again once the picture is
    // newer, and never over a file of that name it did not write.
    void writtenBesideTheThumbnailWhenMissingOrOld() {
        TempFolder folder;
        QVERIFY(QFile::copy(kPhoto, folder.FilePath(u"a.jpg"_s)));
        QVERIFY(QFile::copy(kPhoto, folder.FilePath(u"b.jpg"_s)));
        const auto run = [&folder] {
            MakeThumbnails({folder.Path(), {u"a.jpg"_s, u"b.jpg"_s, u"gone.jpg"_s}, 200});
        };
        run();
        const QString infoA = u"miniatury/opisy/a.jpg.js"_s;
        QCOMPARE(ScriptObject(folder.Read(infoA)).value(u"name"_s).toString(), u"a.jpg"_s);
        QVERIFY(QFile::exists(folder.FilePath(u"miniatury/opisy/b.jpg.js"_s)));
        QVERIFY(!QFile::exists(folder.FilePath(u"miniatury/opisy/gone.jpg.js"_s)));

        // Someone else's file of that name stays; ours is written again for a newer picture.
        folder.Write(u"miniatury/opisy/b.jpg.js"_s, "their own\n");
        folder.Write(infoA, "// Pixtoma: informacje o zdjęciu (bez położenia)\nold\n");
        QThread::msleep(20);
        QFile picture(folder.FilePath(u"a.jpg"_s));
        QVERIFY(picture.open(QIODevice::ReadWrite));
        QVERIFY(picture.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                    QFileDevice::FileModificationTime));
        picture.close();
        run();
        QCOMPARE(ScriptObject(folder.Read(infoA)).value(u"name"_s).toString(), u"a.jpg"_s);
        QCOMPARE(folder.Read(u"miniatury/opisy/b.jpg.js"_s), QByteArray("their own\n"));

        // Up to date: left as it is.
        const QByteArray before = folder.Read(infoA);
        folder.Write(infoA, before + "// kept\n");
        QFile kept(folder.FilePath(infoA));
        QVERIFY(kept.open(QIODevice::ReadWrite));
        QVERIFY(kept.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
        kept.close();
        run();
        QVERIFY(folder.Read(infoA).endsWith("// kept\n"));
    }

    void nothingGoesIntoAnInformationFolderThatIsALink() {
#ifdef Q_OS_UNIX
        TempFolder folder;
        TempFolder elsewhere;
        QVERIFY(QFile::copy(kPhoto, folder.FilePath(u"a.jpg"_s)));
        QVERIFY(QDir().mkpath(folder.FilePath(u"miniatury"_s)));
        QVERIFY(QFile::link(elsewhere.Path(), folder.FilePath(u"miniatury/opisy"_s)));
        MakeThumbnails({folder.Path(), {u"a.jpg"_s}, 200});
        QVERIFY(QFile::exists(folder.FilePath(u"miniatury/a.jpg.webp"_s)));
        QCOMPARE(QDir(elsewhere.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
#else
        QSKIP("links are made on Unix only here");
#endif
    }
};

QTEST_GUILESS_MAIN(TestPhotoInfo)
#include "tst_photo_info.moc"
