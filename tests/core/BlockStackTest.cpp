// The block spectrum of the cursor and the area analyses against its definition, block by block:
// every I1 frame's window sum, the I0 sum at its energy interpolated between the I0 frames
// around it (interpolateWindowSum), mu t of the two. One-pixel blocks read a frame row at a time
// for a run of blocks must give the very same numbers, for every sample type, shifted frames, a
// run that reaches past the image and centres outside it.
#include "core/BlockStack.h"

#include "common/Compare.h"
#include "core/TiffData.h"

#include <QPoint>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int width = 9;
constexpr int height = 6;

// A frame of random samples of the given type at energy e, shifted by (sx, sy); the frame owns
// its rows. Floating-point frames hold a -0.0 and a NaN among their samples.
TiffData* randomFrame(int type, double e, int sx, int sy, std::mt19937& gen)
{
    auto* f = new TiffData;
    f->width = width;
    f->height = height;
    f->pixelType = type;
    f->energy = e;
    f->shiftX = sx;
    f->shiftY = sy;
    std::uniform_int_distribution<quint32> dist(1, 65535);
    std::uniform_real_distribution<float> real(1.0f, 1000.0f);
    for (int y = 0; y < height; y++) {
        if (type == TiffData::ImU16) {
            auto* row = new quint16[width];
            for (int x = 0; x < width; x++)
                row[x] = static_cast<quint16>(dist(gen));
            f->rows << row;
        } else if (type == TiffData::ImU32) {
            auto* row = new quint32[width];
            for (int x = 0; x < width; x++)
                row[x] = dist(gen) * 65537u;
            f->rows << row;
        } else {
            auto* row = new float[width];
            for (int x = 0; x < width; x++)
                row[x] = real(gen);
            if (y == 1)
                row[2] = -0.0f;
            if (y == 2)
                row[4] = std::numeric_limits<float>::quiet_NaN();
            f->rows << row;
        }
    }
    return f;
}

struct Stacks {
    QVector<TiffData*> i1;
    QVector<TiffData*> i0;
    ~Stacks()
    {
        deleteTiffDataList(i1);
        deleteTiffDataList(i0);
    }
};

} // namespace

class BlockStackTest : public QObject {
    Q_OBJECT

private slots:
    void sameAsFrameByFrame_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("i0Count");
        QTest::addColumn<bool>("shifted");
        QTest::addColumn<bool>("fluo");
        QTest::addRow("16-bit, I0 interpolated") << int(TiffData::ImU16) << 5 << false << false;
        QTest::addRow("16-bit, shifted frames") << int(TiffData::ImU16) << 5 << true << false;
        QTest::addRow("32-bit, shifted frames, fluorescence") << int(TiffData::ImU32) << 5 << true << true;
        QTest::addRow("float with -0 and NaN, shifted frames") << int(TiffData::KvdaFloat) << 5 << true << false;
        QTest::addRow("16-bit, one I0 frame") << int(TiffData::ImU16) << 1 << false << false;
        QTest::addRow("16-bit, no I0 frame") << int(TiffData::ImU16) << 0 << true << false;
    }
    void sameAsFrameByFrame()
    {
        QFETCH(int, type);
        QFETCH(int, i0Count);
        QFETCH(bool, shifted);
        QFETCH(bool, fluo);
        std::mt19937 gen(7);
        Stacks s;
        // I1 every 10 eV; I0 every 25 eV from below the first to beyond the last, recorded
        // downwards, so the end pairs extrapolate and the bisection sees an unsorted list.
        for (int k = 0; k < 12; ++k)
            s.i1 << randomFrame(type, 7000 + 10 * k, shifted ? k % 3 - 1 : 0, shifted ? k % 2 : 0, gen);
        for (int k = i0Count - 1; k >= 0; --k)
            s.i0 << randomFrame(type, 7010 + 25 * k, shifted ? 1 - k % 3 : 0, 0, gen);
        const BlockStack stack(s.i1, s.i0, width, height, fluo);

        const auto expected = [&](int x, int y, int xw, int yw, bool raw) {
            QVector<double> v;
            if (x < 0 || y < 0 || x >= width || y >= height)
                return v;
            for (const TiffData* f : s.i1) {
                const double i1 = f->windowSum(x, y, xw, yw);
                const double i0 = interpolateWindowSum(s.i0, f->energy, x, y, xw, yw);
                v << (raw ? i1 : fluo ? i1 / i0 : BlockStack::muT(i0, i1));
            }
            return v;
        };
        const auto same = [&](const Spectrum& got, const QVector<double>& want) {
            if (got.size() != want.size())
                return false;
            for (int k = 0; k < want.size(); ++k) {
                if (!sameBits(got.y(k), want[k]) || got.x(k) != s.i1[k]->energy)
                    return false;
            }
            return true;
        };

        BlockStack::Buffers b;
        for (int yw : { 0, 1 }) {
            for (int y = -1; y <= height; ++y) {
                for (int x = -1; x <= width; ++x) {
                    QVERIFY2(same(stack.xafsSpectrum(x, y, 2, yw, b), expected(x, y, 2, yw, false)), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
                    QVERIFY(same(stack.rawSpectrum(x, y, 2, yw, b), expected(x, y, 2, yw, true)));
                }
            }
        }
        // Runs of one-pixel blocks, of every pixel and every second one, from left of the image to
        // right of it, and a run of a row outside the image; the I0 samples are read only once a
        // block asks.
        for (int y = -1; y <= height; ++y) {
            for (int step : { 1, 2 }) {
                stack.fillRow(y, -2, step, 13, b);
                for (int j = 0; j < 13; ++j) {
                    const int x = -2 + j * step;
                    QVERIFY(same(stack.rawSpectrum(x, y, 0, 0, b), expected(x, y, 0, 0, true)));
                    QVERIFY2(same(stack.xafsSpectrum(x, y, 0, 0, b), expected(x, y, 0, 0, false)), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
                }
                // Blocks the run does not hold are summed as ever.
                QVERIFY(same(stack.xafsSpectrum(3, y, 0, 0, b), expected(3, y, 0, 0, false)));
                QVERIFY(same(stack.xafsSpectrum(-2, y, 1, 0, b), expected(-2, y, 1, 0, false)));
            }
        }
    }

    // The frames summed in chunks on the thread pool give each frame's own windowSum, in list
    // order, whatever the number of frames against the number of chunks.
    void frameSumsOnThePoolEqualWindowSums_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("frames");
        QTest::newRow("16 bit, one frame") << int(TiffData::ImU16) << 1;
        QTest::newRow("16 bit, fewer frames than chunks") << int(TiffData::ImU16) << 7;
        QTest::newRow("16 bit, uneven chunks") << int(TiffData::ImU16) << 101;
        QTest::newRow("floating point keeps its rounding") << int(TiffData::KvdaFloat) << 40;
    }
    void frameSumsOnThePoolEqualWindowSums()
    {
        QFETCH(int, type);
        QFETCH(int, frames);
        std::mt19937 gen(100);
        Stacks s;
        for (int k = 0; k < frames; ++k)
            s.i1 << randomFrame(type, 7000 + k, 0, 0, gen);
        for (const QPoint at : { QPoint(4, 3), QPoint(0, 0), QPoint(width - 1, height - 1), QPoint(-3, 5) }) {
            const QVector<double> pooled = windowSumsOf(s.i1, at.x(), at.y(), 5, 4, 0);
            QCOMPARE(pooled.size(), frames);
            for (int k = 0; k < frames; ++k)
                QVERIFY2(sameBits(pooled[k], s.i1[k]->windowSum(at.x(), at.y(), 5, 4)), qPrintable(QStringLiteral("frame %1").arg(k)));
        }
    }

    // The block spectrum refilled in place for block after block is the spectrum a fresh analysis
    // of its points gives, whatever the block before it left in the buffers, for each part asked.
    void refilledSpectrumAsFresh_data()
    {
        QTest::addColumn<unsigned>("derived");
        QTest::newRow("everything") << unsigned(XafsSpectrum::Everything);
        QTest::newRow("edge and double-normalised curve") << unsigned(XafsSpectrum::EdgeValues | XafsSpectrum::DoubleNormalizedCurve);
        QTest::newRow("lines only") << unsigned(XafsSpectrum::LinesOnly);
        QTest::newRow("line fits only") << unsigned(XafsSpectrum::LineFitsOnly);
        QTest::newRow("points only") << unsigned(XafsSpectrum::PointsOnly);
    }
    void refilledSpectrumAsFresh()
    {
        QFETCH(unsigned, derived);
        std::mt19937 gen(3);
        Stacks s;
        for (int k = 0; k < 40; ++k)
            s.i1 << randomFrame(TiffData::ImU16, 6900 + 10 * k, 0, 0, gen);
        const BlockStack stack(s.i1, s.i0, width, height, true);
        BlockStack::Buffers b;
        const auto sameCurve = [](const Spectrum& a, const Spectrum& c) {
            if (a.size() != c.size() || !sameBits(a.minPoint.y, c.minPoint.y) || !sameBits(a.maxPoint.x, c.maxPoint.x))
                return false;
            for (int i = 0; i < a.size(); ++i)
                if (!sameBits(a.x(i), c.x(i)) || !sameBits(a.y(i), c.y(i)))
                    return false;
            return true;
        };
        const Spectrum empty;
        int block = 0;
        for (int x : { 1, -1, 4, 8, 2 }) {
            const bool victoreen = block % 2 == 0;
            const double eCorr = 0.5 * block++;
            stack.fillSpectrum(x, 3, 1, 1, b);
            b.spectrum.reanalyze(victoreen, eCorr, derived);
            const XafsSpectrum fresh(stack.xafsSpectrum(x, 3, 1, 1, b), victoreen, eCorr);
            const XafsSpectrum& got = b.spectrum;
            QVERIFY(sameCurve(got, fresh));
            QCOMPARE(got.eCorr, eCorr);
            const bool lines = !(derived & (XafsSpectrum::PointsOnly | XafsSpectrum::LineFitsOnly));
            QVERIFY(sameCurve(got.pre, lines ? fresh.pre : empty));
            QVERIFY(sameCurve(got.post, lines ? fresh.post : empty));
            // Lines fitted without their points read as the evaluated lines do, inside the
            // spectrum, on a point, and beyond either end.
            if (derived & XafsSpectrum::LineFitsOnly) {
                for (double e : { 7003.0, 7100.0, 6800.0, 7500.0 }) {
                    QVERIFY(sameBits(got.pre.valueAlong(got, e), fresh.pre.valueAt(e)));
                    QVERIFY(sameBits(got.post.valueAlong(got, e), fresh.post.valueAt(e)));
                }
            }
            const bool edge = derived & XafsSpectrum::EdgeValues;
            QVERIFY(sameBits(got.e0, edge ? fresh.e0 : 0.0));
            QVERIFY(sameBits(got.jump, edge ? fresh.jump : 0.0));
            QVERIFY(sameBits(got.peakAbovePost, edge ? fresh.peakAbovePost : 0.0));
            QVERIFY(sameCurve(got.doubleNormalizedPreBase, derived & XafsSpectrum::DoubleNormalizedCurve ? fresh.doubleNormalizedPreBase : empty));
            QVERIFY(sameCurve(got.normalized, derived & XafsSpectrum::NormalizedCurve ? fresh.normalized : empty));
            QVERIFY(sameCurve(got.postBasedLocal, derived & XafsSpectrum::PostBasedLocalCurve ? fresh.postBasedLocal : empty));
        }
    }
};

// An application object: the sums go to the pool only from its thread.
QTEST_GUILESS_MAIN(BlockStackTest)
#include "BlockStackTest.moc"
