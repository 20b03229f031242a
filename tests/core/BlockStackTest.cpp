// The block spectrum of the cursor and the area analyses against its definition, block by block:
// every I1 frame's window sum, the I0 sum at its energy interpolated between the I0 frames
// around it (interpolateWindowSum), mu t of the two. One-pixel blocks read a frame row at a time
// for a run of blocks must give the very same numbers, for every sample type, shifted frames, a
// run that reaches past the image and centres outside it.
#include "core/BlockStack.h"

#include "common/Compare.h"
#include "core/Interpolate.h"
#include "core/TiffData.h"

#include <QPoint>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int width = 9;
constexpr int height = 6;

// A frame without rows yet, w x h samples of the given type at energy e, shifted by (sx, sy).
TiffData* emptyFrame(int type, double e, int w, int h, int sx, int sy)
{
    auto* f = new TiffData;
    f->width = w;
    f->height = h;
    f->pixelType = type;
    f->energy = e;
    f->shiftX = sx;
    f->shiftY = sy;
    return f;
}

// A frame of random samples of the given type at energy e, shifted by (sx, sy); the frame owns
// its rows. Floating-point frames hold a -0.0 and a NaN among their samples.
TiffData* randomFrame(int type, double e, int sx, int sy, std::mt19937& gen)
{
    TiffData* f = emptyFrame(type, e, width, height, sx, sy);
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

// A frame of w x h random samples of the given type for the runs, with the values the run's
// arithmetic branches on: zero sums (no logarithm), and in floating-point frames -0, NaN,
// infinities of both signs, negative samples and extremes whose quotients overflow or vanish.
TiffData* runFrame(int type, double e, int w, int h, int sx, int sy, std::mt19937& gen)
{
    TiffData* f = emptyFrame(type, e, w, h, sx, sy);
    std::uniform_int_distribution<quint32> dist(1, 65535);
    std::uniform_int_distribution<int> pick(0, 39);
    std::uniform_real_distribution<float> real(-50.0f, 1000.0f);
    const float specials[] = { 0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), 1e-30f, 1e30f, -3.0f };
    for (int y = 0; y < h; y++) {
        const bool zero = pick(gen) < 3;
        if (type == TiffData::ImU16) {
            auto* row = new quint16[w];
            for (int x = 0; x < w; x++)
                row[x] = pick(gen) == 0 ? 0 : static_cast<quint16>(dist(gen));
            f->rows << row;
        } else if (type == TiffData::ImU32) {
            auto* row = new quint32[w];
            for (int x = 0; x < w; x++)
                row[x] = zero && x % 7 == 0 ? 0 : dist(gen) * 65537u;
            f->rows << row;
        } else {
            auto* row = new float[w];
            for (int x = 0; x < w; x++) {
                const int p = pick(gen);
                row[x] = p < 8 ? specials[p] : real(gen);
            }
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

// The run of one-pixel blocks as it was read before the run's values were laid out block after
// block (frozen copy): every frame's row of the run into a frame-major buffer, the I0 sums
// interpolated along the run, a block's sums copied out of them and its mu t made point by
// point. The reference for the run path, value for value.
class OldRun {
public:
    OldRun(const QVector<TiffData*>& i1s, const QVector<TiffData*>& i0s, bool fluo_)
        : i1Frames(i1s)
        , i0Frames(i0s)
        , fluo(fluo_)
    {
        const int n = i0s.size();
        QVector<int> slot(n, -1);
        auto use = [&](int k) {
            if (slot[k] < 0) {
                slot[k] = 0;
                i0Used.append(k);
            }
        };
        QVector<int> rawLo, rawHi;
        for (const TiffData* f : i1s) {
            I0Bracket b { -1, -1 };
            if (n == 1)
                b = { 0, 0 };
            else if (n >= 2)
                b = i0BracketAt(i0s, f->energy);
            if (b.lo >= 0) {
                use(b.lo);
                use(b.hi);
            }
            rawLo.append(b.lo);
            rawHi.append(b.hi);
        }
        std::sort(i0Used.begin(), i0Used.end());
        for (int k = 0; k < i0Used.size(); ++k)
            slot[i0Used[k]] = k;
        for (int k = 0; k < rawLo.size(); ++k) {
            lo.append(rawLo[k] < 0 ? -1 : slot[rawLo[k]]);
            hi.append(rawHi[k] < 0 ? -1 : slot[rawHi[k]]);
            loEnergy.append(rawLo[k] < 0 ? 0.0 : i0s[rawLo[k]]->energy);
            hiEnergy.append(rawHi[k] < 0 ? 0.0 : i0s[rawHi[k]]->energy);
        }
    }

    void fill(int y_, int x0_, int step_, int count_)
    {
        y = y_;
        x0 = x0_;
        step = step_;
        count = count_;
        const int n = i1Frames.size();
        i1.resize(count * n);
        for (int k = 0; k < n; ++k)
            frameRow(*i1Frames[k], y, x0, step, count, i1.data() + k * count);
        const int m = i0Used.size();
        i0.resize(count * m);
        for (int k = 0; k < m; ++k)
            frameRow(*i0Frames[i0Used[k]], y, x0, step, count, i0.data() + k * count);
        i0At.resize(count * n);
        for (int k = 0; k < n; ++k) {
            double* o = i0At.data() + k * count;
            if (i0Frames.isEmpty()) {
                std::fill(o, o + count, 1.0);
                continue;
            }
            const double* fa = i0.constData() + lo[k] * count;
            if (i0Frames.size() == 1) {
                std::copy(fa, fa + count, o);
                continue;
            }
            const double* fc = i0.constData() + hi[k] * count;
            for (int j = 0; j < count; ++j)
                o[j] = interpolate(i1Frames[k]->energy, loEnergy[k], fa[j], hiEnergy[k], fc[j]);
        }
    }
    // Run block j's spectrum: raw I1 sums or mu t (I1 / I0 with fluo).
    Spectrum spectrum(int j, bool raw) const
    {
        const int n = i1Frames.size();
        QVector<double> a(n), b(n);
        for (int k = 0; k < n; ++k) {
            a[k] = i1[k * count + j];
            b[k] = i0At[k * count + j];
        }
        Spectrum s;
        if (raw)
            s.refill(n, [&](int k) { return XY(i1Frames[k]->energy, a[k]); });
        else if (fluo)
            s.refill(n, [&](int k) { return XY(i1Frames[k]->energy, a[k] / b[k]); });
        else
            s.refill(n, [&](int k) { return XY(i1Frames[k]->energy, BlockStack::muT(b[k], a[k])); });
        return s;
    }

private:
    template <typename T> static void rowSamples(const TiffData& f, const void* row, int x0, int step, int count, double* out)
    {
        const T* r = static_cast<const T*>(row);
        const long long w = f.width;
        long long u = static_cast<long long>(x0) - f.shiftX;
        for (int j = 0; j < count; ++j, u += step)
            out[j] = (u >= 0 && u < w) ? 0.0 + r[u] : 0.0;
    }
    static void frameRow(const TiffData& f, int y, int x0, int step, int count, double* out)
    {
        const long long v = static_cast<long long>(y) - f.shiftY;
        const void* row = v >= 0 && v < f.rows.size() ? f.rows[static_cast<int>(v)] : nullptr;
        switch (row ? f.pixelType : int(TiffData::NoSamples)) {
        case TiffData::TiffU16:
        case TiffData::ImU16:
            rowSamples<quint16>(f, row, x0, step, count, out);
            return;
        case TiffData::ImU32:
            rowSamples<quint32>(f, row, x0, step, count, out);
            return;
        case TiffData::KvdaFloat:
            rowSamples<float>(f, row, x0, step, count, out);
            return;
        default:
            std::fill(out, out + count, 0.0);
        }
    }

    QVector<TiffData*> i1Frames;
    QVector<TiffData*> i0Frames;
    bool fluo;
    QVector<int> lo, hi, i0Used;
    QVector<double> loEnergy, hiEnergy;
    int y = 0, x0 = 0, step = 1, count = 0;
    QVector<double> i1, i0, i0At;
};

bool sameSpectrum(const Spectrum& a, const Spectrum& b)
{
    if (a.size() != b.size() || !sameBits(a.minPoint.x, b.minPoint.x) || !sameBits(a.maxPoint.x, b.maxPoint.x) || !sameBits(a.minPoint.y, b.minPoint.y)
        || !sameBits(a.maxPoint.y, b.maxPoint.y) || a.minYIndex != b.minYIndex || a.maxYIndex != b.maxYIndex)
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!sameBits(a.x(i), b.x(i)) || !sameBits(a.y(i), b.y(i)))
            return false;
    return true;
}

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

    // A run's spectra as the frozen copy of the earlier run path gives them, value for value: runs
    // longer than the work of one pass, crossing both edges of the image, of every pixel and every
    // second or third one, rows outside the image, frame counts that do not fill whole lines.
    void runSameAsOldRun_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QVector<double>>("i0Energies");
        QTest::addColumn<bool>("shifted");
        QTest::addColumn<bool>("fluo");
        const QVector<double> several { 7250, 7180, 7110, 7040, 6990 }; // recorded downwards
        QTest::addRow("16-bit, I0 interpolated") << int(TiffData::ImU16) << 17 << several << false << false;
        QTest::addRow("16-bit, shifted frames, a whole line of frames") << int(TiffData::ImU16) << 8 << several << true << false;
        QTest::addRow("32-bit beyond 2^31, shifted frames, fluorescence") << int(TiffData::ImU32) << 19 << several << true << true;
        QTest::addRow("float with NaN, infinities, -0 and extremes") << int(TiffData::KvdaFloat) << 21 << several << true << false;
        QTest::addRow("float, fluorescence") << int(TiffData::KvdaFloat) << 5 << several << false << true;
        QTest::addRow("16-bit, one I0 frame") << int(TiffData::ImU16) << 17 << QVector<double> { 7100 } << false << false;
        QTest::addRow("16-bit, no I0 frame") << int(TiffData::ImU16) << 11 << QVector<double>() << true << false;
        QTest::addRow("16-bit, two I0 frames at one energy") << int(TiffData::ImU16) << 9 << QVector<double> { 7100, 7100 } << false << false;
        QTest::addRow("float, I0 frames at one energy among others")
            << int(TiffData::KvdaFloat) << 13 << QVector<double> { 7000, 7060, 7060, 7200 } << false << false;
        QTest::addRow("16-bit, one I1 frame") << int(TiffData::ImU16) << 1 << several << false << false;
    }
    void runSameAsOldRun()
    {
        QFETCH(int, type);
        QFETCH(int, frames);
        QFETCH(QVector<double>, i0Energies);
        QFETCH(bool, shifted);
        QFETCH(bool, fluo);
        constexpr int w = 290;
        constexpr int h = 3;
        std::mt19937 gen(11);
        Stacks s;
        for (int k = 0; k < frames; ++k)
            s.i1 << runFrame(type, 7000 + 10 * k, w, h, shifted ? k % 3 - 1 : 0, shifted ? k % 2 : 0, gen);
        for (int k = 0; k < i0Energies.size(); ++k)
            s.i0 << runFrame(type, i0Energies[k], w, h, shifted ? 1 - k % 3 : 0, 0, gen);
        const BlockStack stack(s.i1, s.i0, w, h, fluo);
        OldRun old(s.i1, s.i0, fluo);
        BlockStack::Buffers b;
        for (int y = -1; y <= h; ++y) {
            for (int step : { 1, 2, 3 }) {
                for (int count : { 300, 13 }) {
                    const int x0 = count == 13 ? w - 8 : -4;
                    stack.fillRow(y, x0, step, count, b);
                    old.fill(y, x0, step, count);
                    for (int j = 0; j < count; ++j) {
                        const int x = x0 + j * step;
                        const bool inside = x >= 0 && x < w && y >= 0 && y < h;
                        const QString at = QStringLiteral("block (%1, %2), step %3").arg(x).arg(y).arg(step);
                        // Raw first on every third block, so the I0 sums are read by a later block.
                        if (j % 3 == 0)
                            QVERIFY2(sameSpectrum(stack.rawSpectrum(x, y, 0, 0, b), inside ? old.spectrum(j, true) : Spectrum()), qPrintable(at));
                        const Spectrum want = inside ? old.spectrum(j, false) : Spectrum();
                        QVERIFY2(sameSpectrum(stack.xafsSpectrum(x, y, 0, 0, b), want), qPrintable(at));
                        stack.fillSpectrum(x, y, 0, 0, b);
                        QVERIFY2(sameSpectrum(b.spectrum, want), qPrintable(at));
                    }
                }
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
