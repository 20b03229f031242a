// The main window as a whole: what construction builds and shows, the buttons that open the other
// windows, the interface language, closing, and shutdown while the loader threads are busy.
#include "mainwindow/Body.h"
#include "batch/BatchCtrl.h"
#include "core/Globals.h"
#include "core/LoadTiff.h"
#include "core/TiffWriter.h"
#include "mainwindow/EOFSetup.h"
#include "mainwindow/SaveDataCfg.h"
#include "mainwindow/SelectDataFiles.h"
#include "mainwindow/StartOptions.h"
#include "widgets/Kurvex.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <QTranslator>

#include <memory>

namespace {

QStringList visibleWindowTitles()
{
    QStringList titles;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            titles << w->windowTitle();
    titles.sort();
    return titles;
}

// Small 16-bit frames; each file holds its own index so a mix-up would show in the sums.
QStringList writeFrames(const QString& dir, const QString& stem, int count)
{
    QStringList names;
    QVector<quint16> samples(32 * 24);
    for (int i = 0; i < count; i++) {
        samples.fill(static_cast<quint16>(100 + i));
        const QString name = QStringLiteral("%1/%2_%3.tif").arg(dir, stem).arg(i, 3, 10, QLatin1Char('0'));
        if (TiffWriter().write16(name, 32, 24, samples.constData()))
            names << name;
    }
    return names;
}

// The turned button keeps its text to itself: the text shown is the candidate that, set on the
// same button, draws the same picture. The button gets its shown text back afterwards.
QString shownText(VPushButton* button)
{
    const QImage shown = button->grab().toImage();
    QString found;
    for (const QString& candidate : { QStringLiteral("B"), QStringLiteral("Set All"), QStringLiteral("全て適用") }) {
        button->setText(candidate);
        if (found.isEmpty() && button->grab().toImage() == shown)
            found = candidate;
    }
    button->setText(found);
    return found;
}

// The tab button of tool-box page i: the box's button whose text is the page's.
QAbstractButton* toolBoxTab(QToolBox* box, int i)
{
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->parentWidget() == box && b->text() == box->itemText(i))
            return b;
    return nullptr;
}

// The pixels of a tab that its label draws, at the given width (the rest white): the tab drawn
// with and without its text, compared. The tab gets its size and text back.
QImage labelInk(QAbstractButton* tab, int width)
{
    const QSize size = tab->size();
    const QString text = tab->text();
    tab->resize(width, size.height());
    QImage ink = tab->grab().toImage();
    tab->setText(QString());
    const QImage bare = tab->grab().toImage();
    tab->setText(text);
    tab->resize(size);
    for (int y = 0; y < ink.height(); y++)
        for (int x = 0; x < ink.width(); x++)
            if (ink.pixel(x, y) == bare.pixel(x, y))
                ink.setPixel(x, y, qRgb(255, 255, 255));
    return ink;
}

} // namespace

class BodyTest : public QObject {
    Q_OBJECT

    // For the rows that only show a window and hide it again.
    std::unique_ptr<Body> shared;

private slots:
    void initTestCase() { initGlobals(); }
    void cleanupTestCase() { shared.reset(); }

    void construction()
    {
        Body body;
        body.show();
        QCOMPARE(visibleWindowTitles(), (QStringList { "Orvane", "Spectrum at the position" }));
        QCOMPARE(body.windowsOwned(), (QVector<QWidget*> { body.spectrumWindow() }));
        QCOMPARE(mainColorBar, body.CBar);

        QCOMPARE(shownText(body.CBarAll), QStringLiteral("Set All"));
        QCOMPARE(body.SelectI1Files->Select->text(), QStringLiteral("I1 Data"));
        QCOMPARE(body.SelectI1Files->eofSetup->windowTitle(), QStringLiteral("I1 Data"));
        QCOMPARE(body.SelectI0Files->Select->text(), QStringLiteral("I0 Data"));
        QCOMPARE(body.SelectI0Files->eofSetup->windowTitle(), QStringLiteral("I0 Data"));
        QCOMPARE(body.HCross->vertical, 0);
        QVERIFY(body.VCross->vertical != 0);
        QCOMPARE(body.ToolBox->currentIndex(), 0);
        QCOMPARE(body.ToolBox->count(), 4);
        QCOMPARE(body.energyShiftMap().name, QStringLiteral("a2d esm"));
        QCOMPARE(body.imageWidth(), -1);
        QCOMPARE(body.imageHeight(), -1);
        QVERIFY(body.i1Stack().loaderThread()->isRunning());
        QVERIFY(body.i0Stack().loaderThread()->isRunning());
        QVERIFY(body.i1Stack().loader()->thread() == body.i1Stack().loaderThread());
        QVERIFY(body.i0Stack().loader()->thread() == body.i0Stack().loaderThread());

        // The batch executor picks a view mode by these ids; one mode at a time.
        QVERIFY(body.ShowData->isChecked());
        QCOMPARE(body.viewModes().id(body.ShowData), 0);
        QCOMPARE(body.viewModes().id(body.ShowI0), 1);
        QCOMPARE(body.viewModes().id(body.ShowShiftMap), 2);
        QCOMPARE(body.viewModes().id(body.ShowResAnalysis), 3);
        QTest::mouseClick(body.ShowI0, Qt::LeftButton);
        QVERIFY(body.ShowI0->isChecked());
        QVERIFY(!body.ShowData->isChecked());
        QTest::mouseClick(body.ShowResAnalysis, Qt::LeftButton);
        QVERIFY(!body.ShowI0->isChecked());
        QCOMPARE(body.viewModes().checkedId(), 3);
    }

    void showButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opens");
        QTest::newRow("Show Spectrum") << "ShowKurvex"
                                       << "Spectrum at the position";
        QTest::newRow("save options") << "SaveDataCfgB"
                                      << "Save Data Configuration";
        // The analysis panel shows its own spectrum plot with it.
        QTest::newRow("analysis panel") << "ShowAnalyzer"
                                        << "Analyzer|Analyzing Spectrum";
        QTest::newRow("calibration panel") << "OpenCalibCtrl"
                                           << "Calibration";
        QTest::newRow("batch window") << "BatchCtrlB"
                                      << "BatchCtrl";
        QTest::newRow("image alignment") << "ShowImgProc"
                                         << "Image Processor";
        QTest::newRow("Q-info panel") << "ShowAnalyzer2"
                                      << "Analyzer2";
        // The save dialogs are file dialogs without a caption of their own.
        for (const char* name : { "SaveImage", "SaveData", "SaveEachSpectrum" })
            QTest::newRow(name) << name << "Save As";
        // Their windows are not part of the program yet, or they open none: the buttons open nothing.
        for (const char* name : { "SaveFlatDark", "NormalizeEShift", "ExecFourierA" })
            QTest::newRow(name) << name << QString();
    }
    void showButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, opens);
        if (!shared)
            shared = std::make_unique<Body>();
        Body& body = *shared;
        for (QWidget* w : QApplication::topLevelWidgets())
            w->setVisible(w == &body);
        const QStringList before = visibleWindowTitles();
        QCOMPARE(before, QStringList { "Orvane" });
        auto* b = body.findChild<QAbstractButton*>(button);
        QVERIFY(b);
        b->click();
        QStringList expected = before;
        expected << opens.split('|', Qt::SkipEmptyParts);
        expected.sort();
        QCOMPARE(visibleWindowTitles(), expected);
        for (QWidget* w : QApplication::topLevelWidgets())
            w->hide();
    }

    void translation_data()
    {
        QTest::addColumn<bool>("noTranslation");
        QTest::addColumn<QString>("showSpectrum");
        QTest::addColumn<QString>("setAll");
        QTest::addColumn<QString>("plotTitle");
        QTest::addColumn<QString>("i1Select");
        QTest::newRow("built-in Japanese") << false << QStringLiteral("スペクトル表示") << QStringLiteral("全て適用")
                                           << QStringLiteral("カーソル位置のスペクトル") << QStringLiteral("I1データ");
        QTest::newRow("-e: English") << true << "Show Spectrum"
                                     << "Set All"
                                     << "Spectrum at the position"
                                     << "I1 Data";
    }
    void translation()
    {
        QFETCH(bool, noTranslation);
        QTranslator translator;
        QCOMPARE(installTranslation(*qApp, translator, noTranslation), !noTranslation);
        Body body;
        QTEST(body.ShowKurvex->text(), "showSpectrum");
        QTEST(shownText(body.CBarAll), "setAll");
        QTEST(body.spectrumWindow()->windowTitle(), "plotTitle");
        QTEST(body.SelectI1Files->Select->text(), "i1Select");
        // No page of the tool box is cut off: each page sits in a scroll area, which would
        // otherwise scroll it. Only the current page's area is laid out.
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        for (int i = 0; i < body.ToolBox->count(); i++) {
            body.ToolBox->setCurrentIndex(i);
            body.ToolBox->layout()->activate();
            QWidget* page = body.ToolBox->widget(i);
            auto* area = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
            QVERIFY(area);
            QVERIFY2(area->width() - 2 * area->frameWidth() >= page->minimumSizeHint().width(), qPrintable(body.ToolBox->itemText(i)));
        }
        // Nor is a tab's label elided: the tab draws the same label as when it is far wider.
        for (int i = 0; i < body.ToolBox->count(); i++) {
            QAbstractButton* tab = toolBoxTab(body.ToolBox, i);
            QVERIFY(tab);
            const int width = tab->width();
            QVERIFY2(labelInk(tab, width) == labelInk(tab, width + 400).copy(0, 0, width, tab->height()), qPrintable(tab->text()));
        }
        QCoreApplication::removeTranslator(&translator);
    }

    // Closing the plot leaves the program running; the button brings it back as it was.
    void closingThePlotKeepsTheProgram()
    {
        Body body;
        connect(&body, &Body::finishing, qApp, &QApplication::closeAllWindows);
        body.show();
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        Spectrum s;
        s.append(7100, 0.1);
        s.append(7120, 0.9);
        s.append(7140, 1.0);
        body.spectrumWindow()->setSpectrum(XafsSpectrum(s, false, 0));
        QVERIFY(body.spectrumWindow()->close());
        QCOMPARE(lastClosed.count(), 0);
        QVERIFY(body.isVisible());
        body.ShowKurvex->click();
        QVERIFY(body.spectrumWindow()->isVisible());
        QCOMPARE(body.spectrumWindow()->mainSpectrum.points.count(), 3);
    }

    // As the program runs it: closing the main window closes every window and the loop returns.
    void closingTheMainWindowEndsTheEventLoop()
    {
        Body body;
        connect(&body, &Body::finishing, qApp, &QApplication::closeAllWindows);
        body.show();
        body.saveOptions()->show();
        body.SelectI1Files->eofSetup->show();
        body.batchWindow()->show();
        QSignalSpy finishing(&body, &Body::finishing);
        QTimer::singleShot(0, &body, &QWidget::close);
        // Guard only: ends the loop with another code should the windows stay open.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        guard.start(60000);
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(finishing.count(), 1);
        QCOMPARE(visibleWindowTitles(), QStringList());
    }

    // Deleting the window while both loaders still read: the threads are stopped before the
    // loaders go, and frames still queued to the window are freed (the sanitizer run checks both).
    void deletingDuringALoadIsClean_data()
    {
        QTest::addColumn<bool>("afterFirstFrame");
        QTest::newRow("every frame still on its way") << false;
        QTest::newRow("after frames have arrived") << true;
    }
    void deletingDuringALoadIsClean()
    {
        QFETCH(bool, afterFirstFrame);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList i1 = writeFrames(dir.path(), QStringLiteral("i1"), 40);
        const QStringList i0 = writeFrames(dir.path(), QStringLiteral("i0"), 40);
        QCOMPARE(i1.count(), 40);

        auto body = std::make_unique<Body>();
        QSignalSpy firstI1(body->SelectI1Files, &SelectDataFiles::currentIndexChanged);
        body->readI0Files(i0, true);
        body->readI1Files(i1, true);
        body->readI1Files(i1, false); // a second request queued behind the first
        QCOMPARE(body->i1Stack().loadsPending(), 2);
        if (afterFirstFrame) {
            QVERIFY(firstI1.wait(20000));
            QVERIFY(!body->i1Stack().frames().isEmpty());
            body->readI1Files(i1, false);
        }
        // No event is handled between the requests and the deletion in the first row, so every
        // frame the loaders read is still queued when the window goes.
        body.reset();
        QVERIFY(mainColorBar == nullptr);
    }
};

QTEST_MAIN(BodyTest)
#include "BodyTest.moc"
