#include "core/ColorMapping.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Grey levels of a run of values by y = v * a + b, the grey index before truncation. The division
// chain that colorBytes follows rounds differently, by far less than err(v) = c1 |v| + c0, so the level
// is exact wherever y - err and y + err truncate alike; elsewhere (a level boundary within reach, or a
// value too large or not finite) the flag asks for colorBytes itself. Returns whether any flag is set.
inline bool greyRun(const double* __restrict v, int n, double a, double b, double c1, double c0, uchar* __restrict out, uchar* __restrict unsure)
{
    constexpr double top = greyTableSize - 1;
    int any = 0;
    for (int i = 0; i < n; ++i) {
        const double mag = std::fabs(v[i]);
        const double y = v[i] * a + b;
        const double err = mag * c1 + c0;
        double l = y - err;
        double h = y + err;
        l = l > 0 ? l : 0; // NaN goes to 0
        l = l < top ? l : top;
        h = h > 0 ? h : 0;
        h = h < top ? h : top;
        const int il = static_cast<int>(l);
        const int ih = static_cast<int>(h);
        const int bad = (il != ih) | !(mag < 1e290);
        out[i] = static_cast<uchar>(il);
        unsure[i] = static_cast<uchar>(bad);
        any |= bad;
    }
    return any != 0;
}

using GreyRunFn = bool (*)(const double*, int, double, double, double, double, uchar*, uchar*);

#if defined(__GNUC__) && defined(__x86_64__)
// The same loop in 4 lanes where the processor has them: the same IEEE steps without fused
// multiply-adds (not enabled here), so the same bytes.
__attribute__((target("avx2"))) bool greyRunWide(
    const double* __restrict v, int n, double a, double b, double c1, double c0, uchar* __restrict out, uchar* __restrict unsure)
{
    return greyRun(v, n, a, b, c1, c0, out, unsure);
}

GreyRunFn greyRunFn() { return __builtin_cpu_supports("avx2") ? greyRunWide : greyRun; }
#else
GreyRunFn greyRunFn() { return greyRun; }
#endif

}

uchar* ColorMapping::colorBytes(double x, uchar* out) const
{
    double t = (x - lo) / (hi - lo);
    if (t < 0)
        t = 0;
    else if (t > 1)
        t = 1;
    // The lookups truncate and clamp through the shared helper; NaN goes to entry 0.
    if (colourMode == colourModeHeat) {
        std::memcpy(out, colorScaleOf(t), 3);
        return out + 3;
    }
    *out = *grayScaleOf(t);
    return out + 1;
}

uchar* ColorMapping::colorRow(const double* values, int n, double base, double range, uchar* out) const
{
    const double d = hi - lo;
    const double a = greyTableSize / (range * d);
    const double b = -greyTableSize * (base / range + lo) / d;
    // Every rounding on either path is a few units of 2^-53 of one of these terms (|v a| per value).
    const double terms = std::fabs(base * a) + greyTableSize * std::fabs(lo / d) + greyTableSize + 1;
    const bool direct = colourMode == colourModeGrey && std::isnormal(range) && std::isnormal(d) && std::isnormal(range * d) && std::isfinite(a)
        && std::isfinite(b) && std::isfinite(terms) && std::fabs(base) < 1e290;
    if (!direct) {
        // Runs of equal values (a map written block by block) repeat the bytes just made.
        uchar* prev = nullptr;
        for (int i = 0; i < n; ++i) {
            if (prev != nullptr && values[i] == values[i - 1]) {
                uchar* next = std::copy(prev, out, out);
                prev = out;
                out = next;
            } else {
                prev = out;
                out = colorBytes((values[i] - base) / range, out);
            }
        }
        return out;
    }
    const double c1 = std::ldexp(std::fabs(a), -44);
    const double c0 = std::ldexp(terms, -44);
    constexpr int chunk = 256;
    uchar unsure[chunk];
    const GreyRunFn run = greyRunFn();
    for (int i0 = 0; i0 < n; i0 += chunk) {
        const int m = std::min(chunk, n - i0);
        if (run(values + i0, m, a, b, c1, c0, out + i0, unsure))
            for (int i = 0; i < m; ++i)
                if (unsure[i])
                    colorBytes((values[i0 + i] - base) / range, out + i0 + i);
    }
    return out + std::max(n, 0);
}

QColor ColorMapping::colorOf(double x) const
{
    uchar c[3];
    colorBytes(x, c);
    if (colourMode == colourModeHeat)
        return QColor(c[0], c[1], c[2]);
    return QColor(c[0], c[0], c[0]);
}
