/*
 * Tests how XafsSpectrum reads and writes its text files. A first line starting with 9809 selects
 * the angle scan, whose angles and intensities become energies and logarithms; other files are
 * read as two columns. Reading replaces points, extremes and earlier analysis but keeps the shift
 * settings. The writer tests compare the output text with shift and correction taken off. Each
 * test writes its input into one shared temporary folder.
 */
#include "core/XafsSpectrum.h"

#include "common/Compare.h"
#include "common/TextFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {
// Energy for an angle of 30 degrees: sin 30 x 2d = d.
double energyAt30(double d) { return 12398.424360387684 / d; }
}

class SpectrumFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void angleScan_data();
    void angleScan();
    void angleScanTakesTruncatedPi();
    void twoColumn_data();
    void twoColumn();
    void readErrors_data();
    void readErrors();
    void readDropsOldAnalysis();
    void writerBytes();
    void writerWithoutAnalysis();
    void saveUnopenable();

private:
    QString write(const QByteArray& content);
    QTemporaryDir dir;
    int serial = 0;
};

// Qt Test runs this before each test function and data row, and skips the test if it fails.
void SpectrumFilesTest::init() { QVERIFY(dir.isValid()); }

// The serial number gives each call a new file, so no row reads the content of another. A failed
// write returns an empty name, on which the read then fails.
QString SpectrumFilesTest::write(const QByteArray& content)
{
    const QString name = dir.filePath(QString("in%1.txt").arg(++serial));
    return writeBytes(name, content) ? name : QString();
}

// In the line "1 30 0 4 2" the second item is the angle and the last two are the intensities, so y
// is ln(4 / 2) = ln 2. The expected energy depends only on the spacing: about 3954.17 for the
// default 3.13553 and 3874.51 for 3.2.
void SpectrumFilesTest::angleScan_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("y0");
    const double ln2 = std::log(2.0);
    const double dflt = energyAt30(3.13553);
    QTest::newRow("no D=: default spacing") << QByteArray("9809 scan\nOffset\n1 30 0 4 2\n") << 1 << dflt << ln2;
    QTest::newRow("last D= wins") << QByteArray("9809\nD= 3.1356\nmono D= 3.2\nOffset\n1 30 0 4 2\n") << 1 << energyAt30(3.2) << ln2;
    QTest::newRow("D= on the Offset line") << QByteArray("9809\nOffset D= 3.2\n1 30 0 4 2\n") << 1 << energyAt30(3.2) << ln2;
    QTest::newRow("D= after Offset ignored") << QByteArray("9809\nOffset\nD= 3.2\n1 30 0 4 2\n") << 1 << dflt << ln2;
    // The mark counts only as a word of its own, so "D=3.2" leaves the default spacing in force.
    QTest::newRow("D=3.2 without blank") << QByteArray("9809\nD=3.2\nOffset\n1 30 0 4 2\n") << 1 << dflt << ln2;
    // A later mark without a number does not undo the 3.2 read before it.
    QTest::newRow("D= without a number ignored") << QByteArray("9809\nD= 3.2 D= x\nOffset\n1 30 0 4 2\n") << 1 << energyAt30(3.2) << ln2;
    QTest::newRow("numbers before Offset ignored") << QByteArray("9809\n1 10 0 4 2\nOffset\n1 30 0 4 2\n") << 1 << dflt << ln2;
    QTest::newRow("zero intensity gives 1") << QByteArray("9809\nOffset\n1 30 0 0 5\n") << 1 << dflt << 1.0;
    QTest::newRow("negative product gives 1") << QByteArray("9809\nOffset\n1 30 0 -1 5\n") << 1 << dflt << 1.0;
    QTest::newRow("text intensities give 1") << QByteArray("9809\nOffset\n1 30 0 a b\n") << 1 << dflt << 1.0;
    // Five items are needed: the 20 degree line has four and gives no point, while items after the
    // fifth are ignored.
    QTest::newRow("short line skipped, data go on") << QByteArray("9809\nOffset\n1 20 0 4\n1 30 0 4 2 9 9\n") << 1 << dflt << ln2;
    // A trailer has no angle: as a point it would sit at infinite energy.
    QTest::newRow("text line in the data skipped") << QByteArray("9809\nOffset\n1 30 0 4 2\nscan ended by the user\n") << 1 << dflt << ln2;
    QTest::newRow("leading blanks before 9809") << QByteArray("   9809\tx\nOffset\n1 30 0 4 2\n") << 1 << dflt << ln2;
    // The 9809 line alone fixes the format. The pairs below it are not read as two columns, and
    // the read still succeeds with no points.
    QTest::newRow("no Offset: no points") << QByteArray("9809\n6000 1\n6010 2\n") << 0 << 0.0 << 0.0;
    QTest::newRow("CRLF lines") << QByteArray("9809\r\nOffset\r\n1 30 0 4 2\r\n") << 1 << dflt << ln2;
}

void SpectrumFilesTest::angleScan()
{
    QFETCH(QByteArray, content);
    QFETCH(int, count);
    QFETCH(double, x0);
    QFETCH(double, y0);
    XafsSpectrum xs;
    // Set before the read to show that readFile leaves both fields alone.
    xs.shifted = true;
    xs.shift = 3;
    QVERIFY(xs.readFile(write(content)));
    QCOMPARE(xs.isText, 0);
    QCOMPARE(xs.size(), count);
    // The shift is kept; read the stored point. pi is taken as 3.1415926535 by the format,
    // which moves sin 30 degrees by about 3e-11 relative.
    if (count > 0) {
        // Reads points directly because x() would apply the shift of 3.
        QCOMPARE_NEAR(xs.points.at(0).x, x0, 1e-9, 0);
        QCOMPARE_NEAR(xs.points.at(0).y, y0, 1e-15, 1e-15);
    }
    QVERIFY(xs.shifted);
    QCOMPARE(xs.shift, 3.0);
}

void SpectrumFilesTest::angleScanTakesTruncatedPi()
{
    // The files' producers take pi as 3.1415926535; the full value would put this point
    // 1.0e-7 eV (2.6e-11 relative) lower. Reference by 30-digit arithmetic (mpmath):
    // 12398.424360387684 / (sin(30 x 3.1415926535 / 180) x 2 x 3.13553).
    XafsSpectrum xs;
    QVERIFY(xs.readFile(write("9809\nOffset\n1 30 0 4 2\n")));
    QCOMPARE(xs.size(), 1);
    // The tolerance of 1e-14 is far finer than the 2.6e-11 between the two values of pi, so the
    // full value would fail here.
    QCOMPARE_NEAR(xs.x(0), 3954.1718180687362, 1e-14, 0);
}

void SpectrumFilesTest::twoColumn_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVector<double>>("xs");
    QTest::addColumn<QVector<double>>("ys");
    QTest::newRow("comments anywhere") << QByteArray("# head\n6000 1\n   # remark\n6010\t2.5\n") << QVector<double> { 6000, 6010 }
                                       << QVector<double> { 1, 2.5 };
    QTest::newRow("single number skipped") << QByteArray("6000\n6010 2\n") << QVector<double> { 6010 } << QVector<double> { 2 };
    QTest::newRow("third column not read") << QByteArray("6000 1 99\n") << QVector<double> { 6000 } << QVector<double> { 1 };
    // An unmarked title is no point (0, 0).
    QTest::newRow("title line skipped") << QByteArray("Energy mu\n6000 1\n") << QVector<double> { 6000 } << QVector<double> { 1 };
    // Both items must be numbers: "6000 n/a" and "x 3" are dropped whole, not filled up with 0.
    QTest::newRow("one item not a number") << QByteArray("6000 n/a\n6010 2\nx 3\n") << QVector<double> { 6010 } << QVector<double> { 2 };
    // Only 9809 selects the other format; 9810 is an ordinary energy and its line is the first
    // point.
    QTest::newRow("first line not 9809") << QByteArray("9810 1\n6000 2\n") << QVector<double> { 9810, 6000 } << QVector<double> { 1, 2 };
    QTest::newRow("exponents and blank lines") << QByteArray("\n6.0e3 -1.5E-2\n\n") << QVector<double> { 6000 } << QVector<double> { -0.015 };
}

void SpectrumFilesTest::twoColumn()
{
    QFETCH(QByteArray, content);
    QFETCH(QVector<double>, xs);
    QFETCH(QVector<double>, ys);
    XafsSpectrum s;
    // This old point must vanish. Where the smallest new y is 2, a minimum left over from it would
    // show as 1.
    s.append(1, 1);
    QVERIFY(s.readFile(write(content)));
    QCOMPARE(s.isText, 1);
    QCOMPARE(s.size(), xs.size());
    for (int i = 0; i < xs.size(); ++i) {
        QCOMPARE(s.x(i), xs[i]);
        QCOMPARE(s.y(i), ys[i]);
    }
    // Extremes describe the new points only.
    QCOMPARE(s.minPoint.y, *std::min_element(ys.begin(), ys.end()));
}

void SpectrumFilesTest::readErrors_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing file") << false << QByteArray();
    QTest::newRow("empty file") << true << QByteArray();
    QTest::newRow("no usable line") << true << QByteArray("# only\nEnergy mu\n42\n");
    // The length is given because the data start with a zero byte, at which a plain C string would
    // end.
    QTest::newRow("binary junk") << true << QByteArray("\x00\xff\x01\x80\n\x7f", 6);
}

void SpectrumFilesTest::readErrors()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    const QString name = exists ? write(content) : dir.filePath("missing.txt");
    XafsSpectrum s;
    s.append(5, 5);
    QVERIFY(!s.readFile(name));
    // A failed read also leaves a defined state: text format, no points, and the maximum back at
    // -1e300, far below real data.
    QCOMPARE(s.isText, 1);
    QCOMPARE(s.size(), 0);
    QCOMPARE(s.maxPoint.y, -1e300);
    QVERIFY(!s.read9809(dir.filePath("missing.txt")));
}

void SpectrumFilesTest::readDropsOldAnalysis()
{
    // A reference re-read from a file without points must not keep the last file's lines
    // and normalised spectrum, which the fits would go on reading.
    XafsSpectrum xs;
    // 201 points with a step from 0 to 1 at 6000, enough for the analysis to produce curves.
    for (int e = 5000; e <= 7000; e += 10)
        xs.append(e, e < 6000 ? 0.0 : 1.0);
    xs.analyzeIfData(false);
    // Without this check the test would pass even if there had been no old analysis to drop.
    QVERIFY(xs.doubleNormalizedPreBase.size() > 0);
    QVERIFY(!xs.readFile(write("# nothing here\n")));
    // Analysing again with no points must neither bring back the old curves nor leave the old e0
    // and jump.
    xs.analyzeIfData(false);
    QCOMPARE(xs.pre.size(), 0);
    QCOMPARE(xs.post.size(), 0);
    QCOMPARE(xs.doubleNormalizedPreBase.size(), 0);
    QCOMPARE(xs.postBasedLocal.size(), 0);
    QCOMPARE(xs.e0, 0.0);
    QCOMPARE(xs.jump, 0.0);
}

void SpectrumFilesTest::writerBytes()
{
    XafsSpectrum xs;
    xs.append(6000.25, 0.123456789);
    xs.append(6010, -2e-7);
    xs.append(6020, 1);
    xs.doubleNormalizedPreBase.append(0, 0.5);
    xs.doubleNormalizedPreBase.append(0, 1.0 / 3);
    xs.pre.append(0, 1e10);
    xs.post.append(0, 2);
    xs.post.append(0, 3);
    xs.shifted = true;
    xs.shift = 0.25;
    xs.eCorr = 10;
    const QString name = dir.filePath("out.dat");
    QVERIFY(xs.save(name, true));
    QFile f(name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // x - shift - eCorr; six significant digits as %g writes them; 0 where a curve ends.
    QCOMPARE(f.readAll(),
        QByteArray("###Orvane::XafsSpectrum\n"
                   "# x  double-normalized-pre-base y pre post\n"
                   "5990\t0.5\t0.123457\t1e+10\t2\n"
                   "5999.75\t0.333333\t-2e-07\t0\t3\n"
                   "6009.75\t0\t1\t0\t0\n"));
    f.close();
    // Without eCorr, and an old longer file is replaced.
    QVERIFY(xs.save(name, false));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Two heading lines, three rows and the empty piece after the last line break make 6;
    // appending to the old file would give 11.
    QCOMPARE(lines.size(), 6);
    // Only the shift is taken off now: 6000.25 - 0.25 = 6000.
    QCOMPARE(lines.at(2), QByteArray("6000\t0.5\t0.123457\t1e+10\t2"));
}

void SpectrumFilesTest::writerWithoutAnalysis()
{
    XafsSpectrum xs;
    xs.append(7000, 2);
    const QString name = dir.filePath("plain.dat");
    QVERIFY(xs.save(name, true));
    QFile f(name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Index 2 is the first row after the headings. The three analysis columns are 0, and x is
    // unchanged as no shift is set.
    QCOMPARE(f.readAll().split('\n').at(2), QByteArray("7000\t0\t2\t0\t0"));
}

void SpectrumFilesTest::saveUnopenable()
{
    XafsSpectrum xs;
    xs.append(7000, 2);
    // A directory cannot be opened as a file; the caller learns it and the directory stays.
    const QString name = dir.filePath("sub");
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    // Must come before save: Qt Test then expects this exact message and fails the test if it does
    // not appear.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("Can not open \"%1\"").arg(name)));
    QVERIFY(!xs.save(name, false));
    QVERIFY(QFileInfo(name).isDir());
    const QString missing = dir.filePath("no/such/dir/out.dat");
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("Can not open \"%1\"").arg(missing)));
    QVERIFY(!xs.save(missing, false));
    // The failed saves leave the spectrum in memory untouched.
    QCOMPARE(xs.size(), 1);
}

QTEST_APPLESS_MAIN(SpectrumFilesTest)
#include "SpectrumFilesTest.moc"
