// The default interface is Japanese: the fonts the program finds must draw every Japanese text of
// its catalogue (else each is a row of empty boxes), and Qt's own dialogs and buttons must be
// Japanese too. Runs under the offscreen platform, which finds the system fonts through fontconfig.
#include "common/Catalogue.h"
#include "mainwindow/StartOptions.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTranslator>

#include <algorithm>

class JapaneseInterfaceTest : public QObject {
    Q_OBJECT

private slots:
    // A character is drawn when the widgets' font has it or a font that Qt lists for Japanese,
    // one it falls back to, does. A missing font gives no such list at all.
    void fontsCoverTheCatalogue()
    {
        const QVector<CatalogueEntry> entries = readCatalogue(QFINDTESTDATA("../../resources/Orvane_ja_JP.ts"));
        QVERIFY(!entries.isEmpty());
        const QStringList families = QFontDatabase().families(QFontDatabase::Japanese);
        QVERIFY2(!families.isEmpty(), "no font for Japanese: scripts/install-deps.sh installs fonts-ipafont-gothic");
        QVector<QFontMetrics> fonts { QFontMetrics(QApplication::font()) };
        for (const QString& family : families)
            fonts << QFontMetrics(QFont(family));

        QSet<uint> missing;
        int japaneseChars = 0;
        for (const CatalogueEntry& e : entries) {
            for (uint c : e.translation.toUcs4()) {
                if (c < 0x80)
                    continue;
                ++japaneseChars;
                if (std::none_of(fonts.begin(), fonts.end(), [c](const QFontMetrics& m) { return m.inFontUcs4(c); }))
                    missing.insert(c);
            }
        }
        QVERIFY(japaneseChars > 0);
        QString list;
        for (uint c : missing)
            list += QString::fromUcs4(&c, 1);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no font draws %1 (fonts for Japanese: %2)").arg(list, families.join(", "))));
    }

    // Qt's own catalogue turns the standard buttons Japanese; "-e" leaves them English.
    void qtCatalogueTranslatesStandardButtons_data()
    {
        QTest::addColumn<bool>("noTranslation");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Japanese") << false << QStringLiteral("キャンセル");
        QTest::newRow("-e: English") << true << QStringLiteral("Cancel");
    }
    void qtCatalogueTranslatesStandardButtons()
    {
        QFETCH(bool, noTranslation);
        QTranslator qt;
        QCOMPARE(installQtTranslation(*qApp, qt, noTranslation), !noTranslation);
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QTEST(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), "cancel");
        QCoreApplication::removeTranslator(&qt);
    }
};

QTEST_MAIN(JapaneseInterfaceTest)
#include "JapaneseInterfaceTest.moc"
