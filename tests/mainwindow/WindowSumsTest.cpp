// The shared window sums of the cursor must give, value for value, what the per-position sums
// give: any difference would move a profile or a spectrum point.
#include "mainwindow/WindowSums.h"
#include "core/Interpolate.h"
#include "core/TiffData.h"

#include <QTest>

#include <memory>
#include <random>
#include <vector>

namespace {

// A frame of random samples of the given type; the frame owns its rows.
std::unique_ptr<TiffData> randomFrame(int type, int w, int h, unsigned seed)
{
    // Only the fields set here and the rows differ from a new TiffData; tests add shifts or an
    // energy afterwards.
    auto f = std::make_unique<TiffData>();
    f->width = w;
    f->height = h;
    f->pixelType = type;
    // A fixed seed repeats the same samples on each run, so a failure can be reproduced.
    std::mt19937 gen(seed);
    std::uniform_int_distribution<quint32> dist(0, 65535);
    // Fractional samples make a floating-point sum depend on the order of its additions, which
    // whole numbers of this size would not show.
    std::uniform_real_distribution<float> real(-1.0f, 1000.0f);
    for (int y = 0; y < h; y++) {
        // A type without a branch here, such as NoSamples, leaves the row list empty although
        // width and height are set.
        if (type == TiffData::ImU16) {
            auto* row = new quint16[w];
            for (int x = 0; x < w; x++)
                row[x] = static_cast<quint16>(dist(gen));
            f->rows << row;
        } else if (type == TiffData::ImU32) {
            auto* row = new quint32[w];
            // The factor copies the 16 random bits into both halves of the word: 1 becomes 65537,
            // and 65535 becomes 4294967295 without overflow.
            for (int x = 0; x < w; x++)
                row[x] = dist(gen) * 65537u; // up to 2^32 - 1
            f->rows << row;
        } else if (type == TiffData::KvdaFloat) {
            auto* row = new float[w];
            for (int x = 0; x < w; x++)
                row[x] = real(gen);
            f->rows << row;
        }
    }
    return f;
}

} // namespace

// Both tests take the per-position functions as the reference and compare with ==, not with a
// tolerance, so the shared sums must also round identically.
class WindowSumsTest : public QObject {
    Q_OBJECT

private slots:
    // dx and dy are half widths: 1 and 10 give a window of 2 * 1 + 1 = 3 by 2 * 10 + 1 = 21
    // pixels. A count of 0 means the frame's own width or height.
    void lineSumsEqualWindowSums_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("shiftX");
        QTest::addColumn<int>("shiftY");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("count"); // positions along the line; the image may be larger than the frame
        QTest::newRow("16 bit, 3 x 21 window") << int(TiffData::ImU16) << 0 << 0 << 1 << 10 << 0;
        // The window is 81 x 61 pixels against a frame of 37 x 23, so it is cut at the frame's
        // edges.
        QTest::newRow("16 bit, window larger than the frame") << int(TiffData::ImU16) << 0 << 0 << 40 << 30 << 0;
        QTest::newRow("16 bit, shifted frame") << int(TiffData::ImU16) << 3 << -2 << 1 << 2 << 0;
        QTest::newRow("16 bit, shifted off the frame") << int(TiffData::ImU16) << 100 << 0 << 1 << 2 << 0;
        QTest::newRow("16 bit, negative half widths") << int(TiffData::ImU16) << 0 << 0 << -2 << -3 << 0;
        QTest::newRow("16 bit, single pixels") << int(TiffData::ImU16) << 0 << 0 << 0 << 0 << 0;
        // 45 positions run past both the 37 columns and the 23 rows, so the last windows lie
        // wholly outside.
        QTest::newRow("16 bit, line longer than the frame") << int(TiffData::ImU16) << 0 << 0 << 1 << 1 << 45;
        // A 5 x 11 window adds 55 samples of up to 2^32 - 1, about 2.4e11, which no 32-bit sum
        // could hold.
        QTest::newRow("32 bit samples near the top") << int(TiffData::ImU32) << 1 << 1 << 2 << 5 << 0;
        QTest::newRow("floating point keeps its rounding") << int(TiffData::KvdaFloat) << 0 << 1 << 1 << 4 << 0;
        QTest::newRow("no samples") << int(TiffData::NoSamples) << 0 << 0 << 1 << 1 << 0;
    }

    void lineSumsEqualWindowSums()
    {
        QFETCH(int, type);
        QFETCH(int, shiftX);
        QFETCH(int, shiftY);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, count);
        // Width and height differ so that a mix-up of rows and columns changes the result.
        const int w = 37;
        const int h = 23;
        std::unique_ptr<TiffData> f = randomFrame(type, w, h, 11);
        f->shiftX = shiftX;
        f->shiftY = shiftY;
        const int rowCount = count > 0 ? count : w;
        const int colCount = count > 0 ? count : h;
        // Lines inside, at the edges and outside the frame.
        for (int at : { -5, -1, 0, 1, 11, h - 1, h, w - 1, w + 3 }) {
            // With true the line is a row: the index is x and "at" is y. With false below, the
            // roles swap, so 23 is outside as a row but inside as a column.
            const QVector<double> along = lineWindowSums(*f, true, at, dx, dy, rowCount);
            // The size is checked first because the loop indexes the vector up to rowCount - 1.
            QCOMPARE(along.size(), rowCount);
            for (int x = 0; x < rowCount; x++)
                QVERIFY2(along[x] == f->windowSum(x, at, dx, dy), qPrintable(QStringLiteral("row %1, x %2").arg(at).arg(x)));
            const QVector<double> down = lineWindowSums(*f, false, at, dx, dy, colCount);
            QCOMPARE(down.size(), colCount);
            for (int y = 0; y < colCount; y++)
                QVERIFY2(down[y] == f->windowSum(at, y, dx, dy), qPrintable(QStringLiteral("column %1, y %2").arg(at).arg(y)));
        }
    }

    // Interpolating between the chosen pair must give interpolateWindowSum, also for lists that are
    // not in ascending energy order (a scan recorded downwards).
    void bracketFollowsInterpolation_data()
    {
        QTest::addColumn<QVector<double>>("energies");
        QTest::newRow("ascending") << QVector<double> { 7000, 7010, 7020, 7030 };
        QTest::newRow("descending") << QVector<double> { 7030, 7020, 7010, 7000 };
        QTest::newRow("unsorted") << QVector<double> { 7010, 7030, 7000, 7020, 7005 };
        // Both frames have the same energy, so the interpolation interval has zero width.
        QTest::newRow("two equal energies") << QVector<double> { 7000, 7000 };
    }

    void bracketFollowsInterpolation()
    {
        QFETCH(QVector<double>, energies);
        // Owns the frames, while the list below only borrows them. Growth of the vector moves the
        // unique_ptrs, not the frames, so the raw pointers stay valid.
        std::vector<std::unique_ptr<TiffData>> owned;
        QVector<TiffData*> frames;
        for (int k = 0; k < energies.size(); k++) {
            // A different seed per frame gives each its own samples, so choosing the wrong pair
            // normally changes the sum.
            owned.push_back(randomFrame(TiffData::ImU16, 5, 4, 100 + k));
            owned.back()->energy = energies[k];
            frames << owned.back().get();
        }
        // For the lists from 7000 to 7030 these lie below, on, between and above the recorded
        // energies.
        for (double e : { 6990.0, 7000.0, 7004.0, 7012.5, 7025.0, 7030.0, 7040.0 }) {
            // lo and hi are indexes into frames in its given order, not positions in a sorted
            // list.
            const I0Bracket b = i0BracketAt(frames, e);
            const double got
                = interpolate(e, frames[b.lo]->energy, frames[b.lo]->windowSum(2, 1, 1, 1), frames[b.hi]->energy, frames[b.hi]->windowSum(2, 1, 1, 1));
            const double expected = interpolateWindowSum(frames, e, 2, 1, 1, 1);
            // NaN never equals itself, so this also fails if either side yields NaN, for instance
            // from a division by a zero energy difference.
            QVERIFY2(got == expected, qPrintable(QStringLiteral("at %1 eV").arg(e)));
        }
    }
};

QTEST_APPLESS_MAIN(WindowSumsTest)
#include "WindowSumsTest.moc"
