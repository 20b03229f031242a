#ifndef CORE_MATRIXUTIL_H
#define CORE_MATRIXUTIL_H

#include <type_traits>

// Small dense systems of the least-squares fits. A matrix of order n is n row pointers
// to n doubles each; the caller owns every array and frees it through the matching call.
// The LU decomposition never moves rows: logical row l and logical entry l of the
// solution vectors live at physical index perm[l], so component k of the solution is
// x[perm[k]]. Singular systems are not reported: they give infinite or NaN components.
// Stateless; the operations may be called on an instance or on the class.
class MatrixUtil {
public:
    static double** allocMatrix(int n);
    static double* allocVector(int n);
    static int* allocIntVector(int n);
    static void freeMatrix(int n, double** a);
    static void freeVector(double* v);
    static void freeIntVector(int* v);

    static void zeroMatrix(int n, double** a);
    static void zeroVector(int n, double* v);
    static void zeroIntVector(int n, int* v);
    static void identityMatrix(int n, double** a);
    static void copyMatrix(int n, double** src, double** dst);
    static void copyVector(int n, const double* src, double* dst);
    static void multiplyMatrix(int n, double** a, double** b, double** c);
    static void multiplyMatrixVector(int n, double** a, const double* v, double* w);
    static bool matrixHasNaN(int n, double** a);
    static bool vectorHasNaN(int n, const double* v);

    // a is left unchanged; l and u receive the factors in permuted rows.
    static void luDecompose(int n, double** a, double** l, double** u, int* perm);
    static void forwardSubstitute(int n, double** l, const double* b, double* y, const int* perm);
    static void backSubstitute(int n, double** u, const double* y, double* x, const int* perm);
    // Gauss elimination on diagonal pivots, the same row operations applied to b.
    static void eliminateDiagonal(int n, double** a, double** b);

    // Code written once for any order n: f(Fixed<n>()) for the small orders of the background
    // lines and the usual fits (two to eight), whose loops the compiler then unrolls, f(n) for
    // any other; the same operations in the same order either way.
    template <int N> using Fixed = std::integral_constant<int, N>;
    template <typename F> static void withOrder(int n, F f)
    {
        switch (n) {
        case 2:
            return f(Fixed<2>());
        case 3:
            return f(Fixed<3>());
        case 4:
            return f(Fixed<4>());
        case 5:
            return f(Fixed<5>());
        case 6:
            return f(Fixed<6>());
        case 7:
            return f(Fixed<7>());
        case 8:
            return f(Fixed<8>());
        default:
            return f(n);
        }
    }

    // Debug listings on standard output.
    static void printMatrix(const char* name, int n, double** a);
    static void printPermutedMatrix(const char* name, int n, double** a, const int* perm);
    static void printVector(const char* name, int n, const double* v);
    static void printIntVector(const char* name, int n, const int* v);
    static void printPermutedVector(const char* name, int n, const double* v, const int* perm);
};

#endif
