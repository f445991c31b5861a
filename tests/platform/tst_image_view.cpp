/*
 * Checks where TImage places a picture and what it paints there. The first test feeds sizes to the
 * static FitRect and needs no widget. The second renders a real TImage into a transparent image
 * and probes single pixels just inside and just outside the expected rectangle, then repeats this
 * after a new picture and after a new size, since both must replace the scaled result of the step
 * before.
 */
#include "control_fixture.h"
#include "platform/image_view.h"

#include <QImage>
#include <QTest>

class TestImageView : public QObject, private ControlHost {
    Q_OBJECT

private Q_SLOTS:
    void init() { SetUp(); }
    void cleanup() { TearDown(); }

    void imageFitRect_data();
    void imageFitRect();
    void imageDrawsFromTopLeftOverTransparency();
};

void TestImageView::imageFitRect_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("wide picture, square view")
        << QSize(200, 100) << QSize(100, 100) << QRect(0, 0, 100, 50);
    QTest::newRow("tall picture, square view")
        << QSize(100, 400) << QSize(100, 100) << QRect(0, 0, 25, 100);
    QTest::newRow("small picture enlarged")
        << QSize(40, 30) << QSize(400, 400) << QRect(0, 0, 400, 300);
    QTest::newRow("same shape") << QSize(640, 480) << QSize(320, 240) << QRect(0, 0, 320, 240);
    // 100 * 2 / 3 is 66.67, which gives 67 and not 66.
    QTest::newRow("rounded to nearest") << QSize(3, 2) << QSize(100, 100) << QRect(0, 0, 100, 67);
    // 10 * 1 / 1000 rounds to 0; the height is held at 1 so the picture does not vanish.
    QTest::newRow("thin line keeps a pixel")
        << QSize(1000, 1) << QSize(10, 10) << QRect(0, 0, 10, 1);
    // Width times height is 2,400,000,000 here, more than a 32-bit int holds.
    QTest::newRow("huge picture") << QSize(60000, 40000) << QSize(300, 300)
                                  << QRect(0, 0, 300, 200);
    QTest::newRow("no picture") << QSize(0, 0) << QSize(100, 100) << QRect();
    QTest::newRow("no view") << QSize(10, 10) << QSize(0, 50) << QRect();
}

void TestImageView::imageFitRect() {
    QFETCH(QSize, picture);
    QFETCH(QSize, view);
    QFETCH(QRect, expected);
    QCOMPARE(TImage::FitRect(picture, view), expected);
}

void TestImageView::imageDrawsFromTopLeftOverTransparency() {
    TImage image(m_host.get());
    QVERIFY(image.Proportional());
    QVERIFY(image.Stretch());
    image.resize(100, 100);
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    image.SetPicture(picture);
    QCOMPARE(image.Picture().size(), QSize(200, 100));

    auto render = [&] {
        QImage out(image.size(), QImage::Format_ARGB32);
        out.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground leaves the pixels the widget does not paint
        // transparent.
        image.render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
        return out;
    };
    QImage drawn = render();
    QCOMPARE(drawn.pixelColor(0, 0), QColor(Qt::red));
    // 200x100 fits into 100x100 as 100x50, so row 49 is the last one painted and row 50 is clear.
    QCOMPARE(drawn.pixelColor(99, 49), QColor(Qt::red));
    QCOMPARE(drawn.pixelColor(50, 50).alpha(), 0);
    QCOMPARE(drawn.pixelColor(99, 99).alpha(), 0);

    // A new picture of the same shape lands on the same spot; the old scaled copy must go.
    QImage green(400, 200, QImage::Format_RGB32);
    green.fill(Qt::green);
    image.SetPicture(green);
    QCOMPARE(render().pixelColor(10, 10), QColor(Qt::green));

    // A new size scales again: now the height limits the picture.
    image.resize(300, 60);
    drawn = render();
    // 400x200 in 300x60 becomes 120x60: column 119 is the last one painted and column 121 lies
    // outside.
    QCOMPARE(drawn.pixelColor(119, 59), QColor(Qt::green));
    QCOMPARE(drawn.pixelColor(121, 30).alpha(), 0);
}
QTEST_MAIN(TestImageView)
#include "tst_image_view.moc"
