/*
 * Checks the element and edge name lookups, the clamp to non-negative values, and the loading of
 * the Victoreen table, both from the built-in resource and from files with faults in them. The
 * loader fills a global table and its row count, which edgeEnergyOf and the direct reads of
 * victoreenTable then see. Tests therefore share that state: a test that loads another file calls
 * loadVictoreenTable() without arguments at its end to put the built-in data back.
 */
#include "core/AtomicData.h"

#include "common/Compare.h"
#include "common/MessageCapture.h"

#include <QFile>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs the private slots in declaration order, so accessorStaysInTable works on the table
// that builtInTable loaded. A slot ending in _data supplies the rows for the slot of the same
// name.
class AtomicDataTest : public QObject {
    Q_OBJECT
private slots:
    void symbols_data();
    void symbols();
    void edges_data();
    void edges();
    void nonNegative();
    void resourceIsCompressedCrLf();
    void builtInTable();
    void accessorStaysInTable_data();
    void accessorStaysInTable();
    void damagedTables();
    void missingTable();
};

void AtomicDataTest::symbols_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("z");
    QTest::newRow("Fe") << "Fe" << 26;
    QTest::newRow("case matters") << "fe" << -1;
    QTest::newRow("H") << "H" << 1;
    QTest::newRow("U") << "U" << 92;
    QTest::newRow("Mt") << "Mt" << 109;
    // D has an entry of its own after Mt and is not mapped to hydrogen's 1.
    QTest::newRow("deuterium") << "D" << 110;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("blank is row 0") << " " << 0;
    QTest::newRow("whole text only") << "Fe " << -1;
}

void AtomicDataTest::symbols()
{
    QFETCH(QString, symbol);
    QFETCH(int, z);
    QCOMPARE(atomicNumberOf(symbol), z);
}

void AtomicDataTest::edges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("k") << "k" << 0;
    QTest::newRow("l1") << "l1" << 1;
    QTest::newRow("LI") << "LI" << 1;
    QTest::newRow("LII") << "LII" << 2;
    QTest::newRow("l2") << "l2" << 2;
    QTest::newRow("l3") << "l3" << 3;
    QTest::newRow("LIII") << "LIII" << 3;
    // An unknown name gives the same index as K, so a caller can't tell the two apart by the
    // result.
    QTest::newRow("M1 falls back to K") << "M1" << 0;
    QTest::newRow("empty falls back to K") << "" << 0;
}

void AtomicDataTest::edges()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QCOMPARE(edgeIndexOf(name), index);
}

void AtomicDataTest::nonNegative()
{
    QCOMPARE(clampNonNegative(2.5), 2.5);
    QCOMPARE(clampNonNegative(-1.0), 0.0);
    // Every ordered comparison with NaN is false, so a plain "v < 0 ? 0 : v" would let it through.
    QCOMPARE(clampNonNegative(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

void AtomicDataTest::resourceIsCompressedCrLf()
{
    QResource res(":/Victoreen1.txt");
    QVERIFY(res.isValid());
    QVERIFY(res.compressionAlgorithm() != QResource::NoCompression);
    QFile f(":Victoreen1.txt");
    QVERIFY(f.open(QIODevice::ReadOnly));
    // QFile unpacks the resource while reading; splitting at the line feed leaves the carriage
    // return on each piece for the check below.
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 94); // 93 lines, nothing after the last line end
    QVERIFY(lines.last().isEmpty());
    for (int i = 0; i < 93; i++) {
        QVERIFY2(lines[i].endsWith('\r'), qPrintable(QString("line %1").arg(i + 1)));
        // simplified() drops the carriage return and joins runs of blanks, so the split counts the
        // columns alone.
        QCOMPARE(lines[i].simplified().split(' ').size(), 21);
    }
    QVERIFY(lines[0].startsWith('='));
}

void AtomicDataTest::builtInTable()
{
    MessageCapture capture;
    loadVictoreenTable();
    QVERIFY(capture.messages().isEmpty());
    // The title line counts as row 0, which leaves rows 1 to 92 for the elements.
    QCOMPARE(victoreenCount, 93);

    const VictoreenEntry& header = victoreenTable[0];
    QCOMPARE(header.z, 0);
    for (int k = 0; k < 5; k++) {
        QCOMPARE(header.edge[k], 0.0);
        QCOMPARE(header.c[k], 0.0);
        QCOMPARE(header.d[k], 0.0);
    }
    for (int z = 1; z <= 2; z++) { // hydrogen and helium have no edges in the table
        QCOMPARE(victoreenTable[z].z, z);
        for (int e = 0; e < 4; e++)
            QCOMPARE(edgeEnergyOf(z, e), 0.0);
    }
    QCOMPARE(victoreenTable[26].z, 26);
    QCOMPARE(edgeEnergyOf(26, 0), 7.11326288);
    QCOMPARE(edgeEnergyOf(26, 1), 0.849);
    QCOMPARE(edgeEnergyOf(26, 2), 0.722);
    QCOMPARE(edgeEnergyOf(26, 3), 0.709);
    QCOMPARE(edgeEnergyOf(12, 3), 0.05); // Mg: LIII given, LI and LII not
    QCOMPARE(edgeEnergyOf(12, 1), 0.0);
    QCOMPARE(victoreenTable[92].z, 92);
    QCOMPARE(edgeEnergyOf(92, 0), 115.009);
    QCOMPARE(edgeEnergyOf(92, 3), 17.158);
    for (int z = 93; z < victoreenRows; z++) {
        QCOMPARE(victoreenTable[z].z, 0);
        for (int e = 0; e < 4; e++)
            QCOMPARE(edgeEnergyOf(z, e), 0.0);
    }
    // Row k holds atomic number k throughout.
    for (int z = 1; z <= 92; z++)
        QCOMPARE(victoreenTable[z].z, z);
}

void AtomicDataTest::accessorStaysInTable_data()
{
    QTest::addColumn<int>("z");
    QTest::addColumn<int>("edge");
    // The table ends at row 99, so 100 is the first atomic number beyond it.
    QTest::newRow("fermium: a symbol, no row") << atomicNumberOf("Fm") << 0;
    QTest::newRow("deuterium") << atomicNumberOf("D") << 0;
    QTest::newRow("unknown symbol") << atomicNumberOf("Xx") << 0;
    // Iron's row is valid here, so only the edge index is put to the test.
    QTest::newRow("edge index past LIII") << 26 << 4;
    QTest::newRow("negative edge") << 26 << -1;
}

void AtomicDataTest::accessorStaysInTable()
{
    QFETCH(int, z);
    QFETCH(int, edge);
    QCOMPARE(edgeEnergyOf(z, edge), 0.0);
}

void AtomicDataTest::damagedTables()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("edges.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("= titles\r\n");
    f.write("\r\n"); // an empty line fills no row
    f.write("# a comment\r\n");
    f.write("X 1 1.5\r\n"); // three items only: the rest reads as 0
    // Counted from 0, the K edge is item 2, LI item 6 and LII item 10; "=" stands where a number
    // is absent.
    f.write("Y 2 2.5 = = = -0.3 = = = 0.2\r\n"); // a negative L edge is kept at 0
    // The title took row 0 and the blank and comment lines took none, so line i lands in row i;
    // row 99 is the last kept, with 99 x 0.5 = 49.5.
    for (int i = 3; i < 150; i++) // more lines than the table has rows
        f.write(QString("Z %1 %2 = = = 0.1 = = = 0.1 = = = 0.1 = = = = = =\r\n").arg(i).arg(i * 0.5).toLatin1());
    // Closing flushes the buffered text before the loader opens the same path.
    f.close();

    loadVictoreenTable(path);
    QCOMPARE(victoreenCount, victoreenRows);
    QCOMPARE(victoreenTable[1].z, 1);
    QCOMPARE(victoreenTable[1].edge[0], 1.5);
    QCOMPARE(victoreenTable[1].edge[1], 0.0);
    QCOMPARE(victoreenTable[1].d[4], 0.0);
    QCOMPARE(victoreenTable[2].edge[0], 2.5);
    QCOMPARE(victoreenTable[2].edge[1], 0.0);
    QCOMPARE(victoreenTable[2].edge[2], 0.2);
    QCOMPARE(victoreenTable[99].z, 99);
    QCOMPARE(edgeEnergyOf(99, 0), 49.5);
    QCOMPARE(edgeEnergyOf(100, 0), 0.0);
    // The shorter table must also wipe what the longer one left: rows 93 to 99 were filled a
    // moment ago.
    loadVictoreenTable();
    QCOMPARE(victoreenCount, 93);
    QCOMPARE(victoreenTable[93].z, 0);
    QCOMPARE(edgeEnergyOf(99, 0), 0.0);
}

void AtomicDataTest::missingTable()
{
    MessageCapture capture;
    loadVictoreenTable("/nonexistent/Victoreen1.txt");
    // A failed load doesn't keep the earlier table: iron's K edge reads 0 instead of 7.11.
    QCOMPARE(victoreenCount, 0);
    QCOMPARE(edgeEnergyOf(26, 0), 0.0);
    QCOMPARE(capture.messages(), QStringList { "Cannot open [Victoreen1.txt]\n" });
    loadVictoreenTable();
}

// No application object is created; reading files and resources doesn't need one.
QTEST_APPLESS_MAIN(AtomicDataTest)
#include "AtomicDataTest.moc"
