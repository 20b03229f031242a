// Sample blocks given back by released frames: a frame of the same size reads into a held block
// and shows only its own samples, and the held blocks go back to the system after the hold.
#include "core/FrameBlocks.h"

#include "common/FrameFiles.h"
#include "core/TiffData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <tiffio.h>

namespace {

constexpr int side = 1024; // one frame is 2 MB, the smallest block FrameBlocks holds

quint16 sampleOf(int x, int y, int seed) { return static_cast<quint16>((x * 7919u + y * 104729u + seed * 40503u) & 0xFFFF); }

bool writeTiff(const QString& path, int h, int perStrip, int compression, int seed, bool wholeStrips = false)
{
    const auto samples = [seed](int x, int y) { return sampleOf(x, y, seed); };
    return wholeStrips ? writeWholeStripsDeflate(path, side, h, perStrip, samples) : writeTiffLayout(path, side, h, perStrip, compression, "w", samples);
}

} // namespace

class FrameBlocksTest : public QObject {
    Q_OBJECT

private slots:
    void init() { FrameBlocks::releaseHeld(); }

    void heldBlockShowsOnlyTheNewFrame_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("perStrip");
        QTest::addColumn<int>("compression");
        QTest::addColumn<bool>("wholeStrips"); // see writeWholeStripsDeflate
        QTest::newRow("one uncompressed strip") << side << side << COMPRESSION_NONE << false;
        QTest::newRow("LZW strips") << side << 16 << COMPRESSION_LZW << false;
        // The last row's strip is one row whose stream holds eight.
        QTest::newRow("deflate, one-row last strip holding a whole strip") << side + 1 << 8 << COMPRESSION_ADOBE_DEFLATE << true;
    }

    // A reused block still holds the released frame's samples: any row the reader skipped, or a
    // range taken over the block, would show them.
    void heldBlockShowsOnlyTheNewFrame()
    {
        QFETCH(int, height);
        QFETCH(int, perStrip);
        QFETCH(int, compression);
        QFETCH(bool, wholeStrips);
        QTemporaryDir dir;
        const QString first = dir.filePath("first.tif");
        const QString second = dir.filePath("second.tif");
        QVERIFY(writeTiff(first, height, height, COMPRESSION_NONE, 1));
        QVERIFY(writeTiff(second, height, perStrip, compression, 2, wholeStrips));

        auto* a = new TiffData;
        QVERIFY(a->load(first));
        const void* block = a->sampleBlock;
        delete a;
        QCOMPARE(FrameBlocks::heldBytes(), size_t(side) * height * 2);

        TiffData b;
        QVERIFY(b.load(second));
        QCOMPARE(b.sampleBlock, block);
        QCOMPARE(FrameBlocks::heldBytes(), size_t(0));
        quint16 lo = 0xFFFF;
        quint16 hi = 0;
        QCOMPARE(b.rows.size(), height);
        for (int y = 0; y < height; ++y) {
            const quint16* row = static_cast<const quint16*>(b.rows[y]);
            for (int x = 0; x < side; ++x) {
                if (row[x] != sampleOf(x, y, 2))
                    QFAIL(qPrintable(QString("sample (%1, %2) is %3, written %4").arg(x).arg(y).arg(row[x]).arg(sampleOf(x, y, 2))));
                lo = std::min(lo, row[x]);
                hi = std::max(hi, row[x]);
            }
        }
        QCOMPARE(b.min, double(lo));
        QCOMPARE(b.max, double(hi));
    }

    void otherSizeTakesFreshMemory()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("taller.tif");
        QVERIFY(writeTiff(path, side + 1, side + 1, COMPRESSION_NONE, 3));
        void* block = FrameBlocks::take(size_t(side) * side * 2);
        QVERIFY(block != nullptr);
        FrameBlocks::give(block);
        TiffData taller;
        QVERIFY(taller.load(path));
        QVERIFY(taller.sampleBlock != block);
        QCOMPARE(FrameBlocks::heldBytes(), size_t(side) * side * 2);
    }

    // Memory the user released must not stay with the program: once the hold has passed with no
    // block coming back, everything held goes back to the system.
    void heldBlocksGoBackAfterTheHold()
    {
        const size_t bytes = size_t(4) << 20;
        void* first = FrameBlocks::take(bytes);
        void* second = FrameBlocks::take(bytes);
        QVERIFY(first != nullptr && second != nullptr);
        FrameBlocks::give(first);
        QTest::qWait(FrameBlocks::holdMs / 2);
        FrameBlocks::give(second); // starts the hold anew
        QTest::qWait(FrameBlocks::holdMs / 4);
        QCOMPARE(FrameBlocks::heldBytes(), 2 * bytes);
        QTRY_COMPARE_WITH_TIMEOUT(FrameBlocks::heldBytes(), size_t(0), 4 * FrameBlocks::holdMs);
    }
};

QTEST_GUILESS_MAIN(FrameBlocksTest)
#include "FrameBlocksTest.moc"
