/*
 * Checks that a window's size, position and visibility survive a save and a restore through
 * QSettings, and that the colour helpers read and scale the background in a style sheet. The
 * settings are first redirected to a temporary directory, which has to happen before a settings
 * object is created. The style checks use plain strings and need no window.
 */
#include "core/WindowState.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <limits>

class WindowStateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void neverSavedGivesDefaults();
    void saveThenRestore();
    void styles_data();
    void styles();
    void scaling_data();
    void scaling();

private:
    // Outlives the slots, so the redirected settings stay readable until the last of them has run.
    QTemporaryDir settingsDir;
};

void WindowStateTest::initTestCase()
{
    // Keep the user's real settings out of reach: the native store on this platform is
    // an ini file under the path set here.
    QVERIFY(settingsDir.isValid());
    // Both formats are redirected, and before a QSettings exists, since setPath does not affect
    // objects already created.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QSettings probe("Halveth Zorby", "Orvane");
    // If this fails, Qt Test skips the remaining slots, so nothing is saved to or read from
    // another place.
    QVERIFY2(probe.fileName().startsWith(settingsDir.path()), qPrintable(probe.fileName()));
}

void WindowStateTest::neverSavedGivesDefaults()
{
    QWidget w;
    // Differs from the default of 400 x 400, so the check below shows that the default was really
    // applied. popUp likewise starts at the opposite of what is expected.
    w.resize(50, 60);
    bool popUp = false;
    restoreWindowState(&w, "neverSaved", &popUp);
    QCOMPARE(w.size(), QSize(400, 400));
    QCOMPARE(w.pos(), QPoint(200, 200));
    QVERIFY(w.isVisible());
    QVERIFY(popUp);
}

void WindowStateTest::saveThenRestore()
{
    {
        QWidget w;
        w.resize(321, 234);
        w.move(17, 29);
        saveWindowState(&w, "plot", false); // hidden
    }
    // Reads the keys directly, which pins the stored layout: renaming one would lose the states
    // already saved.
    QSettings stored("Halveth Zorby", "Orvane");
    QCOMPARE(stored.value("plot/size").toSize(), QSize(321, 234));
    QCOMPARE(stored.value("plot/popUp").toBool(), false);

    QWidget back;
    // Shown first, so that restoring the hidden state has something to undo.
    back.show();
    bool popUp = true;
    restoreWindowState(&back, "plot", &popUp);
    QCOMPARE(back.size(), QSize(321, 234));
    QCOMPARE(back.pos(), QPoint(17, 29));
    QVERIFY(!back.isVisible());
    QVERIFY(!popUp);
}

void WindowStateTest::styles_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("has");
    QTest::addColumn<QVector<int>>("rgb");

    QTest::newRow("plain") << "background-color: rgb(10, 20, 30);" << true << QVector<int> { 10, 20, 30 };
    QTest::newRow("among others") << "color: red; background-color: rgb(200,100 50); border: 1px" << true << QVector<int> { 200, 100, 50 };
    QTest::newRow("two numbers") << "background-color: rgb(1, 2)" << true << QVector<int> { 1, 2, 0 };
    QTest::newRow("no closing parenthesis") << "background-color: rgb(7, 8, 9" << true << QVector<int> { 7, 8, 9 };
    // A part that is no number reads as 0 but keeps its place, so 5 and 6 do not move up.
    QTest::newRow("not a number") << "background-color: rgb(x, 5, 6)" << true << QVector<int> { 0, 5, 6 };
    QTest::newRow("marker is case-sensitive") << "Background-Color: rgb(1, 2, 3)" << false << QVector<int> { 0, 0, 0 };
}

void WindowStateTest::styles()
{
    QFETCH(QString, sheet);
    QFETCH(bool, has);
    QFETCH(QVector<int>, rgb);
    QCOMPARE(hasBackgroundRgb(sheet), has);
    QCOMPARE(backgroundRgbOf(sheet), rgb);
}

void WindowStateTest::scaling_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("result");

    const QString sheet = "color: white; background-color: rgb(200, 100, 50); border: none;";
    // 200 * 1.5 = 300 is held at 255. The result is the background declaration alone; the other
    // two are dropped.
    QTest::newRow("brighter clamps") << sheet << 1.5 << "background-color: rgb(255, 150, 75);";
    QTest::newRow("negative") << sheet << -1.0 << "background-color: rgb(0, 0, 0);";
    QTest::newRow("truncates") << sheet << 0.333 << "background-color: rgb(66, 33, 16);"; // 66.6, 33.3, 16.65
    // Converting NaN, or a number too large for int, is undefined in C++, so these cases must be
    // settled before the conversion.
    QTest::newRow("nan factor") << sheet << std::numeric_limits<double>::quiet_NaN() << "background-color: rgb(0, 0, 0);";
    QTest::newRow("huge factor") << sheet << 1e300 << "background-color: rgb(255, 255, 255);";
    QTest::newRow("no marker unchanged") << "color: red;" << 2.0 << "color: red;";
}

void WindowStateTest::scaling()
{
    QFETCH(QString, sheet);
    QFETCH(double, factor);
    QFETCH(QString, result);
    QCOMPARE(scaledBackgroundStyle(sheet, factor), result);
    // Missing components count as 0, down to an empty list.
    QCOMPARE(backgroundRgbStyle({}), QString("background-color: rgb(0, 0, 0);"));
    QCOMPARE(clampToByte(-3), 0);
    QCOMPARE(clampToByte(300), 255);
}

// Widgets need a QApplication, which this macro creates and QTEST_APPLESS_MAIN does not.
QTEST_MAIN(WindowStateTest)
#include "WindowStateTest.moc"
