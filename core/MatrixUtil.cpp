/*
 * Dense linear algebra on square matrices held as arrays of row pointers, with sizes passed by the
 * caller and storage owned by it. A linear system is solved by luDecompose, then
 * forwardSubstitute, then backSubstitute, all sharing one row permutation perm: rows are never
 * moved, only looked up through it. The solution is therefore permuted too, with unknown k at
 * x[perm[k]]. eliminateDiagonal is a separate elimination that picks its pivots on the diagonal
 * and works in place.
 */
#include "core/MatrixUtil.h"

#include <cmath>
#include <cstdio>

// Each row is its own allocation and its values are uninitialised. freeMatrix needs the same n to
// release all of them.
double** MatrixUtil::allocMatrix(int n)
{
    double** a = new double*[n];
    for (int r = 0; r < n; ++r)
        a[r] = new double[n];
    return a;
}

double* MatrixUtil::allocVector(int n) { return new double[n]; }

int* MatrixUtil::allocIntVector(int n) { return new int[n]; }

void MatrixUtil::freeMatrix(int n, double** a)
{
    if (!a)
        return;
    for (int r = 0; r < n; ++r)
        delete[] a[r];
    delete[] a;
}

void MatrixUtil::freeVector(double* v) { delete[] v; }

void MatrixUtil::freeIntVector(int* v) { delete[] v; }

void MatrixUtil::zeroMatrix(int n, double** a)
{
    for (int r = 0; r < n; ++r)
        zeroVector(n, a[r]);
}

void MatrixUtil::zeroVector(int n, double* v)
{
    for (int i = 0; i < n; ++i)
        v[i] = 0;
}

void MatrixUtil::zeroIntVector(int n, int* v)
{
    for (int i = 0; i < n; ++i)
        v[i] = 0;
}

void MatrixUtil::identityMatrix(int n, double** a)
{
    zeroMatrix(n, a);
    for (int i = 0; i < n; ++i)
        a[i][i] = 1.0;
}

void MatrixUtil::copyMatrix(int n, double** src, double** dst)
{
    for (int r = 0; r < n; ++r)
        copyVector(n, src[r], dst[r]);
}

void MatrixUtil::copyVector(int n, const double* src, double* dst)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i];
}

// c must not share rows with a or b, because entries are written while later sums still read the
// inputs.
void MatrixUtil::multiplyMatrix(int n, double** a, double** b, double** c)
{
    for (int r = 0; r < n; ++r) {
        for (int col = 0; col < n; ++col) {
            double s = 0;
            for (int k = 0; k < n; ++k)
                s += a[r][k] * b[k][col];
            c[r][col] = s;
        }
    }
}

// w must be a different array from v, which is read in full for each row.
void MatrixUtil::multiplyMatrixVector(int n, double** a, const double* v, double* w)
{
    for (int r = 0; r < n; ++r) {
        double s = 0;
        for (int k = 0; k < n; ++k)
            s += a[r][k] * v[k];
        w[r] = s;
    }
}

bool MatrixUtil::matrixHasNaN(int n, double** a)
{
    for (int r = 0; r < n; ++r) {
        if (vectorHasNaN(n, a[r]))
            return true;
    }
    return false;
}

bool MatrixUtil::vectorHasNaN(int n, const double* v)
{
    for (int i = 0; i < n; ++i) {
        if (std::isnan(v[i]))
            return true;
    }
    return false;
}

namespace {

// Order is int, or MatrixUtil::Fixed for the orders withOrder gives as constants.
template <typename Order> void luDecomposeOf(Order n, double** a, double** l, double** u, int* perm)
{
    if (n <= 0)
        return;
    for (int i = 0; i < n; ++i)
        perm[i] = i;
    MatrixUtil::copyMatrix(n, a, l);
    for (int k = 0; k < n; ++k) {
        // First row of largest magnitude; NaN never qualifies.
        int m = k;
        // Below any magnitude, so a zero column still picks a row; if the rest of the column is
        // NaN, m stays k.
        double best = -1e300;
        for (int r = k; r < n; ++r) {
            const double v = std::fabs(l[perm[r]][k]);
            if (v > best) {
                best = v;
                m = r;
            }
        }
        const int t = perm[k];
        perm[k] = perm[m];
        perm[m] = t;
        const double p = l[perm[k]][k];
        // A zero pivot leaves zero multipliers; the back substitution then meets the zero.
        const double divisor = p == 0 ? 1.0 : p;
        if (k == n - 1)
            break;
        const double* pivotRow = l[perm[k]];
        for (int r = k + 1; r < n; ++r) {
            double* row = l[perm[r]];
            const double f = row[k] / divisor;
            // The multiplier takes the place of the element it eliminates. The update below starts
            // at k + 1, so it survives there as the entry of l.
            row[k] = f;
            for (int d = k + 1; d < n; ++d)
                row[d] -= pivotRow[d] * f;
        }
    }
    // Splits the combined result: multipliers stay in l below a unit diagonal, the rest moves to
    // u. Each value is copied to u before its place in l is overwritten, so l and u must be
    // separate matrices.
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

// Solves for y through perm, leaving y in the row positions of b. Continuing the example above, b
// = {4, 6} gives y = {4, 6}, since the only multiplier is 0.
template <typename Order> void forwardSubstituteOf(Order n, double** l, const double* b, double* y, const int* perm)
{
    for (int i = 0; i < n; ++i)
        y[i] = b[i];
    // The last row is never divided, which relies on the unit diagonal that luDecomposeOf leaves
    // in l.
    for (int i = 0; i < n - 1; ++i) {
        const double t = y[perm[i]] / l[perm[i]][i];
        y[perm[i]] = t;
        for (int j = i + 1; j < n; ++j)
            y[perm[j]] -= t * l[perm[j]][i];
    }
}

// Works from the last unknown up, removing each one found from the rows above it. In the example,
// x[0] = 4 / 2 = 2, then x[1] = (6 - 2 * 1) / 4 = 1: unknown 0 is x[perm[0]] = 1 and unknown 1 is
// x[perm[1]] = 2.
template <typename Order> void backSubstituteOf(Order n, double** u, const double* y, double* x, const int* perm)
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

} // namespace

void MatrixUtil::luDecompose(int n, double** a, double** l, double** u, int* perm)
{
    withOrder(n, [&](auto order) { luDecomposeOf(order, a, l, u, perm); });
}

void MatrixUtil::forwardSubstitute(int n, double** l, const double* b, double* y, const int* perm)
{
    withOrder(n, [&](auto order) { forwardSubstituteOf(order, l, b, y, perm); });
}

void MatrixUtil::backSubstitute(int n, double** u, const double* y, double* x, const int* perm)
{
    withOrder(n, [&](auto order) { backSubstituteOf(order, u, y, x, perm); });
}

// Each round takes the free row with the largest diagonal magnitude, scales it to a diagonal of 1
// and subtracts it from the rows still free, doing the same to b. Rows already taken are not
// changed again, so a = {{2, 1}, {1, 4}} ends as {{1, 0}, {0.25, 1}}, not as the identity.
void MatrixUtil::eliminateDiagonal(int n, double** a, double** b)
{
    bool* taken = new bool[n];
    for (int i = 0; i < n; ++i)
        taken[i] = false;
    for (int rep = 0; rep < n; ++rep) {
        int j = -1;
        int firstFree = -1;
        double best = -1e300;
        for (int r = 0; r < n; ++r) {
            if (taken[r])
                continue;
            if (firstFree < 0)
                firstFree = r;
            const double v = std::fabs(a[r][r]);
            if (v > best) {
                best = v;
                j = r;
            }
        }
        // No diagonal won because all the free ones are NaN. A free row exists in every round, so
        // j is a valid index from here on.
        if (j < 0)
            j = firstFree;
        taken[j] = true;
        // Kept in a variable because the scaling loop changes a[j][j] itself to 1 before the row
        // is finished.
        const double d = a[j][j];
        // The row counts as taken but stays unscaled and eliminates nothing.
        if (d == 0)
            continue;
        for (int c = 0; c < n; ++c) {
            a[j][c] /= d;
            b[j][c] /= d;
        }
        for (int k = 0; k < n; ++k) {
            if (taken[k])
                continue;
            // Read before the loop, which overwrites a[k][j] when c reaches j.
            const double e = a[k][j];
            for (int c = 0; c < n; ++c) {
                a[k][c] -= e * a[j][c];
                b[k][c] -= e * b[j][c];
            }
        }
    }
    delete[] taken;
}

// Every output line starts with "#", including the empty one that ends the block.
void MatrixUtil::printMatrix(const char* name, int n, double** a)
{
    std::printf("# %s = \n# ", name);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            std::printf("%g ", a[r][c]);
        std::printf("\n# ");
    }
    std::printf("\n");
}

// Rows appear in pivot order, so l and u from luDecompose print in triangular shape.
void MatrixUtil::printPermutedMatrix(const char* name, int n, double** a, const int* perm)
{
    std::printf("# %s = \n# ", name);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            std::printf("%g ", a[perm[r]][c]);
        std::printf("\n# ");
    }
    std::printf("\n");
}

void MatrixUtil::printVector(const char* name, int n, const double* v)
{
    std::printf("# %s = \n# ", name);
    for (int i = 0; i < n; ++i)
        std::printf("%g ", v[i]);
    std::printf("\n# \n");
}

void MatrixUtil::printIntVector(const char* name, int n, const int* v)
{
    std::printf("# %s = \n# ", name);
    for (int i = 0; i < n; ++i)
        std::printf("%d ", v[i]);
    std::printf("\n# \n");
}

// Given the x of backSubstitute and its perm, this prints the unknowns in their natural order.
void MatrixUtil::printPermutedVector(const char* name, int n, const double* v, const int* perm)
{
    std::printf("# %s = \n# ", name);
    for (int i = 0; i < n; ++i)
        std::printf("%g ", v[perm[i]]);
    std::printf("\n# \n");
}
