#include "core/FFT.h"

#include "core/Spectrum.h"

#include "common/Compare.h"

#include <QTest>
#include <cmath>

class FFTTest : public QObject {
    Q_OBJECT
private slots:
    void magnitudes_data();
    void magnitudes();
    void emptyDoesNothing();
    void sameSizeKeepsBuffers();
    void sizeChangesReleasePlans();
    void inverseIsUnnormalised();
};

void FFTTest::magnitudes_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QVector<double>>("ys");
    QTest::addColumn<QVector<double>>("expected");
    // By hand, |sum_j y_j exp(-2 pi i jk / n)|.
    // n = 4, (1, 2, 0, 0): k = 0: 3; k = 1: 1 - 2i; k = 2: -1; k = 3: 1 + 2i.
    QTest::newRow("zero padding") << 4 << QVector<double> { 1, 2 } << QVector<double> { 3, std::sqrt(5.0), 1, std::sqrt(5.0) };
    QTest::newRow("constant") << 5 << QVector<double> { -2, -2, -2, -2, -2 } << QVector<double> { 10, 0, 0, 0, 0 };
    QTest::newRow("one sample") << 1 << QVector<double> { -3 } << QVector<double> { 3 };
    // Points beyond n are ignored: (1, 2) gives 3 and |1 - 2|.
    QTest::newRow("longer spectrum cut") << 2 << QVector<double> { 1, 2, 30 } << QVector<double> { 3, 1 };
    // Alternating signs put everything into the Nyquist bin.
    QTest::newRow("alternating") << 4 << QVector<double> { 1, -1, 1, -1 } << QVector<double> { 0, 0, 4, 0 };
}

void FFTTest::magnitudes()
{
    QFETCH(int, n);
    QFETCH(QVector<double>, ys);
    QFETCH(QVector<double>, expected);
    Spectrum s;
    for (int i = 0; i < ys.size(); ++i)
        s.append(100 + i, ys[i]); // x values play no part
    FFT fft;
    fft.setSize(n);
    fft.forward(s);
    const double* m = fft.magnitude();
    QVERIFY(m);
    for (int k = 0; k < n; ++k)
        QCOMPARE_NEAR(m[k], expected[k], 1e-12, 1e-12);
    // The array form reads exactly n values.
    QVector<double> v = ys;
    v.resize(n);
    fft.forward(v.constData());
    QCOMPARE_NEAR(fft.magnitude()[n - 1], expected[n - 1], 1e-12, 1e-12);
}

void FFTTest::emptyDoesNothing()
{
    FFT fft;
    Spectrum s;
    s.append(0, 1);
    fft.forward(s);
    QVERIFY(!fft.magnitude());
    fft.setSize(3);
    fft.setSize(0);
    QCOMPARE(fft.n, 0);
    QVERIFY(!fft.in && !fft.out && !fft.in2 && !fft.out2 && !fft.magnitudes);
    QVERIFY(!fft.planForward && !fft.planBackward);
    fft.forward(s);
    QVERIFY(!fft.magnitude());
    fft.setSize(-5);
    QVERIFY(!fft.magnitude());
}

void FFTTest::sameSizeKeepsBuffers()
{
    Spectrum s;
    s.append(0, 1);
    s.append(1, 2);
    FFT fft;
    fft.setSize(4);
    fft.forward(s);
    double* m = fft.magnitude();
    const fftw_plan plan = fft.planForward;
    fft.setSize(4);
    QCOMPARE(fft.magnitudes, m);
    QCOMPARE(fft.planForward, plan);
    QCOMPARE(m[0], 3.0);
}

void FFTTest::sizeChangesReleasePlans()
{
    // Every size change makes two new plans; the old ones must go with their buffers
    // (the leak checker of the sanitizer build reports any that stay behind).
    FFT fft;
    Spectrum s;
    for (int i = 0; i < 64; ++i)
        s.append(i, i % 3);
    for (int size = 1; size <= 64; ++size) {
        fft.setSize(size);
        QCOMPARE(fft.n, size);
        QVERIFY(fft.planForward && fft.planBackward);
        fft.forward(s);
        QCOMPARE_NEAR(
            fft.magnitude()[0],
            [&] {
                double sum = 0;
                for (int i = 0; i < size; ++i)
                    sum += i % 3;
                return sum;
            }(),
            1e-12, 1e-12);
    }
    fft.release();
    QVERIFY(!fft.planForward && !fft.planBackward);
    QCOMPARE(fft.n, 0);
}

void FFTTest::inverseIsUnnormalised()
{
    // Backward of forward gives n times the input.
    FFT fft;
    fft.setSize(3);
    const double v[] = { 1, 2, 4 };
    fft.forward(v);
    fft.inverse(fft.out);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE_NEAR(fft.out2[i][0], 3 * v[i], 1e-12, 1e-12);
        QCOMPARE_NEAR(fft.out2[i][1], 0.0, 0, 1e-12);
    }
}

QTEST_APPLESS_MAIN(FFTTest)
#include "FFTTest.moc"
