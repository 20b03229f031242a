// The shared window sums of the cursor must give, value for value, what the per-position sums
// give: any difference would move a profile or a spectrum point.
#include "mainwindow/WindowSums.h"
#include "core/Interpolate.h"
#include "core/TiffData.h"

#include <QTest>

#include <memory>
#include <random>

namespace {

// A frame of random samples of the given type; the frame owns its rows.
std::unique_ptr<TiffData> randomFrame(int type, int w, int h, unsigned seed)
{
    auto f = std::make_unique<TiffData>();
    f->width = w;
    f->height = h;
    f->pixelType = type;
    std::mt19937 gen(seed);
    std::uniform_int_distribution<quint32> dist(0, 65535);
    std::uniform_real_distribution<float> real(-1.0f, 1000.0f);
    for (int y = 0; y < h; y++) {
        if (type == TiffData::ImU16) {
            auto* row = new quint16[w];
            for (int x = 0; x < w; x++)
                row[x] = static_cast<quint16>(dist(gen));
            f->rows << row;
        } else if (type == TiffData::ImU32) {
            auto* row = new quint32[w];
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

class WindowSumsTest : public QObject {
    Q_OBJECT

private slots:
    // Interpolating between the chosen pair must give interpolateWindowSum, also for lists that are
    // not in ascending energy order (a scan recorded downwards).
    void bracketFollowsInterpolation_data()
    {
        QTest::addColumn<QVector<double>>("energies");
        QTest::newRow("ascending") << QVector<double> { 7000, 7010, 7020, 7030 };
        QTest::newRow("descending") << QVector<double> { 7030, 7020, 7010, 7000 };
        QTest::newRow("unsorted") << QVector<double> { 7010, 7030, 7000, 7020, 7005 };
        QTest::newRow("two equal energies") << QVector<double> { 7000, 7000 };
    }

    void bracketFollowsInterpolation()
    {
        QFETCH(QVector<double>, energies);
        std::vector<std::unique_ptr<TiffData>> owned;
        QVector<TiffData*> frames;
        for (int k = 0; k < energies.size(); k++) {
            owned.push_back(randomFrame(TiffData::ImU16, 5, 4, 100 + k));
            owned.back()->energy = energies[k];
            frames << owned.back().get();
        }
        for (double e : { 6990.0, 7000.0, 7004.0, 7012.5, 7025.0, 7030.0, 7040.0 }) {
            const I0Bracket b = i0BracketAt(frames, e);
            const double got
                = interpolate(e, frames[b.lo]->energy, frames[b.lo]->windowSum(2, 1, 1, 1), frames[b.hi]->energy, frames[b.hi]->windowSum(2, 1, 1, 1));
            const double expected = interpolateWindowSum(frames, e, 2, 1, 1, 1);
            QVERIFY2(got == expected, qPrintable(QStringLiteral("at %1 eV").arg(e)));
        }
    }
};

QTEST_APPLESS_MAIN(WindowSumsTest)
#include "WindowSumsTest.moc"
