#ifndef TESTS_COMMON_COMPARE_H
#define TESTS_COMMON_COMPARE_H

// Double comparison for tests: equal when |a - b| <= abs + rel * max(|a|, |b|).
// Two NaNs are equal; NaN against a number is not; infinities equal only themselves.
// sameBits: bit for bit (so -0.0 differs from +0.0), any NaN matching any NaN.

#include <QString>
#include <QTest>
#include <cmath>
#include <cstring>

inline bool nearlyEqual(double a, double b, double rel = 1e-12, double abs = 1e-12)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    if (std::isinf(a) || std::isinf(b))
        return a == b;
    return std::fabs(a - b) <= abs + rel * std::fmax(std::fabs(a), std::fabs(b));
}

inline bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

#define QCOMPARE_NEAR(actual, expected, rel, abs)                                                                                                              \
    do {                                                                                                                                                       \
        const double a_ = (actual);                                                                                                                            \
        const double e_ = (expected);                                                                                                                          \
        if (!nearlyEqual(a_, e_, rel, abs))                                                                                                                    \
            QFAIL(qPrintable(QString("%1 = %2, expected %3 (rel %4, abs %5)").arg(#actual).arg(a_, 0, 'g', 17).arg(e_, 0, 'g', 17).arg(rel).arg(abs)));        \
    } while (false)

#endif
