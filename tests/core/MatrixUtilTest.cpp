/*
 * Checks the linear solver of MatrixUtil and its diagonal elimination. A solve runs in a fixed
 * order: luDecompose fills l, u and perm, forwardSubstitute turns b into y, and backSubstitute
 * turns y into x. Rows are never moved in memory; perm[k] names the physical row that serves as
 * logical row k, and l, u, y and x are all read through it. The tests use systems worked by hand,
 * random systems with a known solution, the product of the factors, singular input, and a
 * bit-by-bit comparison with the reference loops in frozen.
 */
#include "core/MatrixUtil.h"

#include "common/Compare.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <limits>

// The decomposition and the substitutions as they were before the small orders got loops of a
// fixed length, the reference of sameAsBefore.
namespace frozen {

// Gaussian elimination with row pivoting, done inside l, which holds both factors until the last
// loop splits them. For rows (1, 2) and (3, 4) the pivot is 3, so perm is (1, 0) and the
// multiplier 1/3. That gives L rows (1, 0) and (1/3, 1), and U rows (3, 4) and (0, 2/3), each
// stored at its physical row.
void luDecompose(int n, double** a, double** l, double** u, int* perm)
{
    if (n <= 0)
        return;
    for (int i = 0; i < n; ++i)
        perm[i] = i;
    MatrixUtil::copyMatrix(n, a, l);
    for (int k = 0; k < n; ++k) {
        // First row of largest magnitude; NaN never qualifies.
        int m = k;
        // Below any magnitude, so even a column of zeros yields a pivot row; if all candidates are
        // NaN, m stays at k. The strict comparison below keeps the first of equal rows.
        double best = -1e300;
        for (int r = k; r < n; ++r) {
            const double v = std::fabs(l[perm[r]][k]);
            if (v > best) {
                best = v;
                m = r;
            }
        }
        // Only the indices change places; the rows stay where they are.
        const int t = perm[k];
        perm[k] = perm[m];
        perm[m] = t;
        const double p = l[perm[k]][k];
        // A zero pivot leaves zero multipliers; the back substitution then meets the zero.
        const double divisor = p == 0 ? 1.0 : p;
        // The last column has no rows below it to eliminate.
        if (k == n - 1)
            break;
        const double* pivotRow = l[perm[k]];
        for (int r = k + 1; r < n; ++r) {
            double* row = l[perm[r]];
            const double f = row[k] / divisor;
            // The multiplier takes the place of the entry it eliminates, which is why the inner
            // loop starts at k + 1.
            row[k] = f;
            for (int d = k + 1; d < n; ++d)
                row[d] -= pivotRow[d] * f;
        }
    }
    // Moves the diagonal and what lies right of it to u, and leaves the multipliers in l with a
    // unit diagonal. Each entry must be copied to u before l is overwritten.
    for (int lr = 0; lr < n; ++lr) {
        double* lrow = l[perm[lr]];
        double* urow = u[perm[lr]];
        for (int c = 0; c < n; ++c) {
            if (c < lr) {
                urow[c] = 0;
            } else {
                urow[c] = lrow[c];
                lrow[c] = c == lr ? 1.0 : 0.0;
            }
        }
    }
}

// Solves L y = b, with y kept in physical row order. For b = (5, 6) and the factors of (1, 2), (3,
// 4): y[1] = 6, then y[0] = 5 - 6 * 1/3 = 3. The last row needs no step of its own, since its
// diagonal in l is 1.
void forwardSubstitute(int n, double** l, const double* b, double* y, const int* perm)
{
    for (int i = 0; i < n; ++i)
        y[i] = b[i];
    for (int i = 0; i < n - 1; ++i) {
        const double t = y[perm[i]] / l[perm[i]][i];
        y[perm[i]] = t;
        for (int j = i + 1; j < n; ++j)
            y[perm[j]] -= t * l[perm[j]][i];
    }
}

// Solves U x = y from the last logical row up. With y = (3, 6) and perm (1, 0): x[0] = 3 / (2/3) =
// 4.5, then x[1] = (6 - 4.5 * 4) / 3 = -4. The unknown k therefore ends up at x[perm[k]], not at
// x[k]. A zero pivot is not caught here and gives an infinite or NaN result.
void backSubstitute(int n, double** u, const double* y, double* x, const int* perm)
{
    if (n <= 0)
        return;
    for (int i = 0; i < n; ++i)
        x[i] = y[i];
    for (int k = n - 1; k >= 0; --k) {
        x[perm[k]] /= u[perm[k]][k];
        for (int j = k - 1; j >= 0; --j)
            x[perm[j]] -= x[perm[k]] * u[perm[j]][k];
    }
}

} // namespace frozen

namespace {
// All the arrays of one solve, freed together.
struct System {
    int n;
    double** a;
    double** l;
    double** u;
    double* b;
    double* y;
    double* x;
    int* perm;
    explicit System(int order)
        : n(order)
        , a(MatrixUtil::allocMatrix(order))
        , l(MatrixUtil::allocMatrix(order))
        , u(MatrixUtil::allocMatrix(order))
        , b(MatrixUtil::allocVector(order))
        , y(MatrixUtil::allocVector(order))
        , x(MatrixUtil::allocVector(order))
        , perm(MatrixUtil::allocIntVector(order))
    {
    }
    ~System()
    {
        MatrixUtil::freeMatrix(n, a);
        MatrixUtil::freeMatrix(n, l);
        MatrixUtil::freeMatrix(n, u);
        MatrixUtil::freeVector(b);
        MatrixUtil::freeVector(y);
        MatrixUtil::freeVector(x);
        MatrixUtil::freeIntVector(perm);
    }
    // The destructor frees raw arrays, so a copy would free them a second time.
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    // rows holds the matrix row by row, n * n values, and rhs holds n.
    void set(const QVector<double>& rows, const QVector<double>& rhs)
    {
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c)
                a[r][c] = rows[r * n + c];
            b[r] = rhs[r];
        }
    }
    // Each call needs the output of the one before, and both substitutions need perm from the
    // decomposition.
    void solve()
    {
        MatrixUtil::luDecompose(n, a, l, u, perm);
        MatrixUtil::forwardSubstitute(n, l, b, y, perm);
        MatrixUtil::backSubstitute(n, u, y, x, perm);
    }
};
}

class MatrixUtilTest : public QObject {
    Q_OBJECT
private slots:
    void permutedSolution_data();
    void permutedSolution();
    void randomSystems();
    void factorsReproduceRows();
    void singularGivesNaN();
    void sameAsBefore_data();
    void sameAsBefore();
    void eliminateDiagonalKeepsRowOperations();
};

void MatrixUtilTest::permutedSolution_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QVector<double>>("a");
    QTest::addColumn<QVector<double>>("b");
    QTest::addColumn<QVector<int>>("perm");
    QTest::addColumn<QVector<double>>("stored"); // x as stored, physical order
    QTest::addColumn<QVector<double>>("solution"); // z, read at x[perm[k]]
    // z = (-4, 4.5): 1 * -4 + 2 * 4.5 = 5, 3 * -4 + 4 * 4.5 = 6; row 1 is the larger pivot.
    QTest::newRow("pivot moves") << 2 << QVector<double> { 1, 2, 3, 4 } << QVector<double> { 5, 6 } << QVector<int> { 1, 0 } << QVector<double> { 4.5, -4 }
                                 << QVector<double> { -4, 4.5 };
    QTest::newRow("diagonal") << 2 << QVector<double> { 2, 0, 0, 3 } << QVector<double> { 4, 9 } << QVector<int> { 0, 1 } << QVector<double> { 2, 3 }
                              << QVector<double> { 2, 3 };
    // |1| = |-1|: the first row stays; z = (1, 1) gives b = (2, 1).
    QTest::newRow("equal magnitudes keep first") << 2 << QVector<double> { 1, 1, -1, 2 } << QVector<double> { 2, 1 } << QVector<int> { 0, 1 }
                                                 << QVector<double> { 1, 1 } << QVector<double> { 1, 1 };
    QTest::newRow("order one") << 1 << QVector<double> { 4 } << QVector<double> { 2 } << QVector<int> { 0 } << QVector<double> { 0.5 }
                               << QVector<double> { 0.5 };
    // z = (1, 2, 3). By hand: column 0 picks row 2 (|7|), perm (2, 1, 0); column 1 then has
    // 3 - 1/7 = 20/7 in row 1 against 2 in row 0, so row 1 stays. Stored x is z read through perm.
    QTest::newRow("three") << 3 << QVector<double> { 0, 2, 1, 1, 3, 0, 7, 1, 2 } << QVector<double> { 7, 7, 15 } << QVector<int> { 2, 1, 0 }
                           << QVector<double> { 3, 2, 1 } << QVector<double> { 1, 2, 3 };
}

void MatrixUtilTest::permutedSolution()
{
    QFETCH(int, n);
    QFETCH(QVector<double>, a);
    QFETCH(QVector<double>, b);
    QFETCH(QVector<int>, perm);
    QFETCH(QVector<double>, stored);
    QFETCH(QVector<double>, solution);
    System s(n);
    s.set(a, b);
    s.solve();
    for (int k = 0; k < n; ++k) {
        QCOMPARE(s.perm[k], perm[k]);
        // First x as it lies in memory, then the unknowns in their own order through perm; the two
        // differ as soon as rows are exchanged.
        QCOMPARE_NEAR(s.x[k], stored[k], 1e-13, 1e-13);
        QCOMPARE_NEAR(s.x[s.perm[k]], solution[k], 1e-13, 1e-13);
    }
    // The system and its right-hand side are read only.
    for (int r = 0; r < n; ++r) {
        QCOMPARE(s.b[r], b[r]);
        for (int c = 0; c < n; ++c)
            QCOMPARE(s.a[r][c], a[r * n + c]);
    }
}

void MatrixUtilTest::randomSystems()
{
    // One dominant entry per row and column, random signs: well conditioned, and the
    // pivot search has to exchange rows.
    QRandomGenerator rng(20240531);
    for (int trial = 0; trial < 200; ++trial) {
        // Orders 1 to 8 take turns, and trial / 8 shifts the offset from one round to the next.
        const int n = 1 + trial % 8;
        System s(n);
        QVector<double> z(n);
        for (int k = 0; k < n; ++k)
            z[k] = rng.bounded(20.0) - 10.0;
        bool moved = false;
        // The dominant entry of row r sits in column r + offset: a permuted diagonal.
        const int offset = n > 1 ? 1 + (trial / 8) % (n - 1) : 0;
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c)
                s.a[r][c] = rng.bounded(2.0) - 1.0;
            // The random part lies within -1 to 1, so adding n + 1 with either sign leaves a
            // magnitude of at least n, more than the other n - 1 entries of the row together.
            s.a[r][(r + offset) % n] += (rng.bounded(2) ? 1 : -1) * (n + 1.0);
        }
        // The right-hand side is computed from the chosen z, so the solver has to return z.
        for (int r = 0; r < n; ++r) {
            s.b[r] = 0;
            for (int c = 0; c < n; ++c)
                s.b[r] += s.a[r][c] * z[c];
        }
        s.solve();
        for (int k = 0; k < n; ++k) {
            moved = moved || s.perm[k] != k;
            QCOMPARE_NEAR(s.x[s.perm[k]], z[k], 1e-10, 1e-10);
        }
        // A system of order one has no row to exchange.
        if (n > 1)
            QVERIFY2(moved, "the test systems should need row exchanges");
    }
}

void MatrixUtilTest::factorsReproduceRows()
{
    // Rows of A in pivot order equal L x U in logical row order.
    const int n = 4;
    System s(n);
    // Only the factors are tested, so the right-hand side is a filler. The pivots are 8 in row 1,
    // 8.75 in row 2 and about 6.97 in row 3, which makes perm (1, 2, 3, 0).
    s.set({ 1, 2, 0, 4, 8, 1, 3, 0, 2, 9, 1, 1, 0, 1, 7, 2 }, { 0, 0, 0, 0 });
    MatrixUtil::luDecompose(n, s.a, s.l, s.u, s.perm);
    for (int lr = 0; lr < n; ++lr) {
        QCOMPARE(s.l[s.perm[lr]][lr], 1.0);
        for (int c = 0; c < n; ++c) {
            double sum = 0;
            // Column k of L belongs to logical row k of U, so the row of u is looked up through
            // perm as well.
            for (int k = 0; k < n; ++k)
                sum += s.l[s.perm[lr]][k] * s.u[s.perm[k]][c];
            QCOMPARE_NEAR(sum, s.a[s.perm[lr]][c], 1e-13, 1e-13);
            if (c > lr)
                QCOMPARE(s.l[s.perm[lr]][c], 0.0);
            if (c < lr)
                QCOMPARE(s.u[s.perm[lr]][c], 0.0);
        }
    }
}

void MatrixUtilTest::singularGivesNaN()
{
    // A zero matrix: the decomposition divides by 1.0, the back substitution meets 0 / 0.
    System s(2);
    s.set({ 0, 0, 0, 0 }, { 0, 0 });
    s.solve();
    QVERIFY(std::isnan(s.x[0]));
    QVERIFY(std::isnan(s.x[1]));
    QVERIFY(MatrixUtil::vectorHasNaN(2, s.x));
    QVERIFY(!MatrixUtil::matrixHasNaN(2, s.a));
    // Rank one with a non-zero right-hand side: not finite either.
    System t(2);
    t.set({ 1, 2, 2, 4 }, { 1, 1 });
    t.solve();
    // The second pivot is 2 - 0.5 * 4 = 0 and y there is 1 - 0.5 * 1 = 0.5, so the division gives
    // infinity, which then spreads to the other unknown.
    QVERIFY(!std::isfinite(t.x[t.perm[0]]) || !std::isfinite(t.x[t.perm[1]]));
}

void MatrixUtilTest::sameAsBefore_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("kind");
    // kind 0 random, 1 ties in magnitude, 2 singular (two equal rows), 3 NaN, infinite and -0 entries
    for (int n = 1; n <= 8; ++n) {
        QTest::addRow("order %d random", n) << n << 0;
        QTest::addRow("order %d ties", n) << n << 1;
        QTest::addRow("order %d singular", n) << n << 2;
        QTest::addRow("order %d not finite", n) << n << 3;
    }
}

// Solves the same system with MatrixUtil and with the frozen loops, and demands identical bits
// instead of a tolerance. Rounding depends on the order of operations, so a rearranged loop can
// fail here while its results are still accurate. A plain == would not do: it rejects two NaNs and
// takes -0 for 0.
void MatrixUtilTest::sameAsBefore()
{
    QFETCH(int, order);
    QFETCH(int, kind);
    const int n = order;
    // The seed depends on the row of the table alone, so a failing trial can be repeated; order 3,
    // kind 2 uses 53.
    QRandomGenerator rng(quint32(17 * n + kind));
    for (int trial = 0; trial < 20; ++trial) {
        System now(n);
        System before(n);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                double v = rng.bounded(4.0) - 2.0;
                // All entries are 1 or -1, so every candidate for the first pivot ties and the
                // rule for equal rows decides.
                if (kind == 1)
                    v = rng.bounded(2) ? -1.0 : 1.0;
                // The last row copies the first, already filled. In order one they are the same
                // row, with nothing yet to copy.
                if (kind == 2 && r == n - 1 && n > 1)
                    v = now.a[0][c];
                if (kind == 3 && rng.bounded(6) == 0) {
                    const double odd[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -0.0, 0.0 };
                    v = odd[rng.bounded(4)];
                }
                now.a[r][c] = before.a[r][c] = v;
            }
            now.b[r] = before.b[r] = kind == 3 && r == 0 ? -0.0 : rng.bounded(2.0) - 1.0;
        }
        now.solve();
        frozen::luDecompose(n, before.a, before.l, before.u, before.perm);
        frozen::forwardSubstitute(n, before.l, before.b, before.y, before.perm);
        frozen::backSubstitute(n, before.u, before.y, before.x, before.perm);
        for (int r = 0; r < n; ++r) {
            QCOMPARE(now.perm[r], before.perm[r]);
            QVERIFY(sameBits(now.y[r], before.y[r]));
            QVERIFY2(sameBits(now.x[r], before.x[r]),
                qPrintable(QString("x[%1] of trial %2: %3, as before %4").arg(r).arg(trial).arg(now.x[r], 0, 'g', 17).arg(before.x[r], 0, 'g', 17)));
            // Compares whole rows of both factors, including the zeros and ones written by the
            // final split.
            for (int c = 0; c < n; ++c)
                QVERIFY(sameBits(now.l[r][c], before.l[r][c]) && sameBits(now.u[r][c], before.u[r][c]));
        }
    }
}

void MatrixUtilTest::eliminateDiagonalKeepsRowOperations()
{
    // B starts as the identity and collects the row operations, so B x A(before) = A(after).
    const int n = 3;
    double** a = MatrixUtil::allocMatrix(n);
    double** orig = MatrixUtil::allocMatrix(n);
    double** b = MatrixUtil::allocMatrix(n);
    double** prod = MatrixUtil::allocMatrix(n);
    const double v[] = { 2, 1, 0, 4, 3, 1, 1, 5, 6 };
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            a[r][c] = v[r * n + c];
    // The elimination overwrites a, so the product check needs this copy of its start.
    MatrixUtil::copyMatrix(n, a, orig);
    MatrixUtil::identityMatrix(n, b);
    MatrixUtil::eliminateDiagonal(n, a, b);
    MatrixUtil::multiplyMatrix(n, b, orig, prod);
    for (int r = 0; r < n; ++r) {
        QCOMPARE_NEAR(a[r][r], 1.0, 1e-14, 1e-14);
        for (int c = 0; c < n; ++c)
            QCOMPARE_NEAR(prod[r][c], a[r][c], 1e-13, 1e-13);
    }
    // By hand: row 2 (|6|) is taken first and keeps its entries (1/6, 5/6, 1); then row 1
    // (13/6 against 2), then row 0, which ends as (1, 0, 0).
    QCOMPARE_NEAR(a[2][0], 1.0 / 6, 1e-14, 0);
    // Row 1 less row 2 is (4 - 1/6, 3 - 5/6, 0) = (23/6, 13/6, 0); divided by 13/6 it begins with
    // 23/13.
    QCOMPARE_NEAR(a[1][0], 23.0 / 13, 1e-14, 0);
    // Row 0 less row 1 is (2 - 23/13, 0, 0) = (3/13, 0, 0), which scales to (1, 0, 0).
    QCOMPARE_NEAR(a[0][1], 0.0, 0, 1e-14);
    QCOMPARE_NEAR(a[0][2], 0.0, 0, 1e-14);
    MatrixUtil::freeMatrix(n, a);
    MatrixUtil::freeMatrix(n, orig);
    MatrixUtil::freeMatrix(n, b);
    MatrixUtil::freeMatrix(n, prod);
}

QTEST_APPLESS_MAIN(MatrixUtilTest)
#include "MatrixUtilTest.moc"
