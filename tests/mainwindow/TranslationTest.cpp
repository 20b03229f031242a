// The built-in catalogue: linked into every program, and holding a finished Japanese text for
// every translatable text of the forms and sources (as the catalogue tool extracts them now).
#include "common/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

class TranslationTest : public QObject {
    Q_OBJECT

private slots:
    // The catalogue is a resource of the program itself, so a broken resource link shows here.
    void builtInCatalogueLoads()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":Orvane_ja_JP"), QCoreApplication::applicationDirPath()));
        QCOMPARE(translator.language(), QStringLiteral("ja_JP"));
        QCOMPARE(translator.translate("Body", "Show Spectrum"), QStringLiteral("スペクトル表示"));
        QCOMPARE(translator.translate("Body", "Spectrum at the position"), QStringLiteral("カーソル位置のスペクトル"));
    }

    // Every text that the catalogue tool finds in the tree today must be in the committed
    // catalogue with a finished, non-empty translation; a new panel text without one fails.
    void everyTextIsTranslated()
    {
        const QString root = QFileInfo(QFINDTESTDATA("../../resources/Orvane_ja_JP.ts")).absolutePath() + QStringLiteral("/..");
        const QString lupdate = QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/lupdate");
        if (!QFileInfo::exists(lupdate))
            QSKIP("the catalogue tool is not installed");
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString fresh = tmp.filePath(QStringLiteral("fresh.ts"));
        QStringList args;
        for (const char* dir : { "forms", "core", "widgets", "mainwindow", "analysis", "batch" })
            if (QDir(root + QLatin1Char('/') + QLatin1String(dir)).exists())
                args << root + QLatin1Char('/') + QLatin1String(dir);
        args << QStringLiteral("-silent") << QStringLiteral("-locations") << QStringLiteral("none") << QStringLiteral("-ts") << fresh;
        QProcess tool;
        tool.start(lupdate, args);
        QVERIFY(tool.waitForFinished(20000));
        QCOMPARE(tool.exitCode(), 0);

        QSet<QString> translated;
        for (const CatalogueEntry& e : readCatalogue(root + QStringLiteral("/resources/Orvane_ja_JP.ts")))
            if (e.finished && !e.translation.isEmpty())
                translated << e.context + '|' + e.source;
        QStringList missing;
        const QVector<CatalogueEntry> found = readCatalogue(fresh);
        QVERIFY(!found.isEmpty());
        for (const CatalogueEntry& e : found)
            if (!translated.contains(e.context + '|' + e.source))
                missing << e.context + '|' + e.source;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TranslationTest)
#include "TranslationTest.moc"
