// The plot window at its start size, in both languages: the read-outs show their whole text,
// not a tail such as "144)" or ".607371".
#include "widgets/Kurvex.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTranslator>

namespace {

// Width a line edit's text area needs for text: the text, the edit's fixed margin of 2 pixels on
// each side and the style's frame.
int neededWidth(const QLineEdit* e, const QString& text)
{
    const int frame = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
    return e->fontMetrics().horizontalAdvance(text) + 2 * 2 + 2 * frame;
}

} // namespace

class KurvexLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void readoutsShowTheirWholeText_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::newRow("English") << false;
        QTest::newRow("Japanese") << true;
    }
    void readoutsShowTheirWholeText()
    {
        QFETCH(bool, japanese);
        QTranslator translator;
        if (japanese) {
            QVERIFY(translator.load(QStringLiteral(":Orvane_ja_JP")));
            QCoreApplication::installTranslator(&translator);
        }
        Kurvex k;
        k.show();
        QVERIFY(QTest::qWaitForWindowExposed(&k));
        QCOMPARE(k.size(), QSize(522, 345));
        QCOMPARE(k.Normalized->text(), japanese ? QStringLiteral("規格化") : QStringLiteral("Normalized"));
        // The longest read-outs a scan gives: a five-digit energy with a four-digit point index,
        // and a value in exponent form with its sign.
        const QString x = QStringLiteral("25514.12345(1234)");
        const QString y = QStringLiteral("-1.23457e-05");
        QVERIFY2(k.XVal->width() >= neededWidth(k.XVal, x), qPrintable(QString::number(k.XVal->width())));
        QVERIFY2(k.YVal->width() >= neededWidth(k.YVal, y), qPrintable(QString::number(k.YVal->width())));
        // Nothing else of the row is cut instead: the boxes get their whole size, the buttons
        // at least their text inside the frame.
        for (QWidget* w : std::initializer_list<QWidget*> { k.Normalized, k.ECorrect, k.ShowRaw, k.ShowFFT, k.Position })
            QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(w->objectName()));
        for (QPushButton* b : { k.Save, k.ResetXScale }) {
            const int margin = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 2 * margin, qPrintable(b->objectName()));
        }
        QCoreApplication::removeTranslator(&translator);
    }
};

QTEST_MAIN(KurvexLayoutTest)
#include "KurvexLayoutTest.moc"
