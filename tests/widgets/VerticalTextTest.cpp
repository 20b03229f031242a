/*
 * Compares the vertical button and label with plain Qt widgets of the same text: their size hints
 * must be the flat ones with width and height swapped, and the ink in their grabbed images must be
 * clearly taller than wide.
 */
#include "widgets/VLabel.h"
#include "widgets/VPushButton.h"

#include "common/ImageInk.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class VerticalTextTest : public QObject {
    Q_OBJECT
private slots:
    void buttonHintsAreTurned();
    void buttonPaintsTurnedTextAndClicks();
    void labelHintsAndPainting();
};

void VerticalTextTest::buttonHintsAreTurned()
{
    VPushButton b;
    b.setText("Set All");
    // The qualified call reads the base class's text, which must stay empty although setText was
    // given one.
    QVERIFY(b.QPushButton::text().isEmpty());
    QPushButton flat("Set All");
    QCOMPARE(b.sizeHint(), flat.sizeHint().transposed());
    QCOMPARE(b.minimumSizeHint(), flat.minimumSizeHint().transposed());
    QVERIFY(b.sizeHint().height() > b.sizeHint().width());
}

void VerticalTextTest::buttonPaintsTurnedTextAndClicks()
{
    VPushButton b;
    b.setText("Set All Frames");
    b.resize(b.sizeHint());
    const QRect ink = inkBox(b.grab().toImage(), 60);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(ink.height() > 2 * ink.width(), qPrintable(QString("%1 x %2").arg(ink.width()).arg(ink.height())));
    QSignalSpy clicked(&b, &QPushButton::clicked);
    // The click goes to the widget's centre and must still raise the inherited signal once.
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void VerticalTextTest::labelHintsAndPainting()
{
    VLabel v("Energy shift");
    QLabel flat("Energy shift");
    QCOMPARE(v.sizeHint(), flat.sizeHint().transposed());
    QCOMPARE(v.minimumSizeHint(), flat.minimumSizeHint().transposed());
    // The label's own painting is replaced: no frame, only the turned text.
    v.setFrameShape(QFrame::Box);
    v.setLineWidth(3);
    // The spare room keeps the text clear of the edges, where a frame would show.
    v.resize(v.sizeHint() + QSize(20, 20));
    const QImage img = v.grab().toImage();
    const QRect ink = inkBox(img, 100);
    QVERIFY(!ink.isEmpty());
    QVERIFY(ink.height() > 2 * ink.width());
    // A frame 3 pixels wide would put ink in the outermost pixels and stretch the box to the
    // image's borders.
    QVERIFY(ink.left() > 3 && ink.top() > 3 && ink.right() < img.width() - 4 && ink.bottom() < img.height() - 4);
}

QTEST_MAIN(VerticalTextTest)
#include "VerticalTextTest.moc"
