// The frame's display image, coloured through the main colour bar (GUI thread only).

#include "core/TiffData.h"

#include "core/ColorScale.h"
#include "core/ColorTables.h"
#include "core/Globals.h"
#include "core/ImageBuffer.h"
#include "core/SafeConvert.h"

#include <QImage>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>
#include <vector>

namespace {

// Grey levels of 16-bit samples in integer arithmetic: with u = s ^ flip and d = u - base limited to
// 0..span, the level is ((d * mul + add) >> shift) - lift, limited to 0..255; lift lets the line start
// below level 0 while add stays unsigned. A 48-bit mul is worked in two 32-bit
// halves (a 32-bit mul is too coarse: over 40000 samples it drifts by more than the room a level
// start leaves). fitGrey16 sets the numbers so that every sample 0..65535 gets exactly the byte
// colorBytes gives it.
struct Grey16 {
    quint32 flip = 0;
    quint32 base = 0;
    quint32 span = 0;
    quint32 mulHi = 0; // mul >> 16
    quint32 mulLo = 0; // mul & 0xFFFF
    quint32 addHi = 0; // add >> 16
    quint32 addLo = 0; // add & 0xFFFF
    quint32 shiftHi = 0; // shift - 16
    quint32 lift = 0;
    bool narrow = false; // mulHi < 2^15 and every sum below 2^31: the rows may take 16-bit multiplies
};

inline uchar grey16(quint32 s, const Grey16& g)
{
    const quint32 u = s ^ g.flip;
    quint32 d = u > g.base ? u - g.base : 0;
    d = d < g.span ? d : g.span;
    // floor((d mul + add) / 2^shift), exactly, without a carry out of 32 bits (fitGrey16 checks the top)
    const quint32 low = (d * g.mulLo + g.addLo) >> 16;
    quint32 level = (d * g.mulHi + g.addHi + low) >> g.shiftHi;
    level = level > g.lift ? level - g.lift : 0;
    return static_cast<uchar>(level < 255 ? level : 255);
}

inline void grey16Row(const quint16* __restrict src, long long n, const Grey16& g, uchar* __restrict out)
{
    const Grey16 local = g; // a copy the byte stores cannot alias
    for (long long k = 0; k < n; ++k)
        out[k] = grey16(src[k], local);
}

#if defined(__GNUC__) && defined(__x86_64__)
// grey16Row 32 samples at a time in 8 lanes of 32 bits where the processor has them; the same
// integer steps, so the same bytes (the clamps of d are done on the 16-bit samples).
struct Grey16Wide {
    __m256i flip, base, span, mulHi, mulLo, addHi, lift;
    __m128i shiftHi;
};

#define ORVANE_WIDE __attribute__((target("avx2"), always_inline)) inline

// Levels of 16 samples whose lanes hold samples 0-7 and 16-23 (or 8-15 and 24-31) of a run of 32, so
// that the two packs at the end give the bytes in order. add's low 16 bits are 0 (fitGrey16), so the
// low half of the product needs only its high 16 bits; levels stay below 32768, so the packs saturate
// exactly where the scalar clamp does.
ORVANE_WIDE __m256i wideLevels(__m256i s, const Grey16Wide& g)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i d = _mm256_min_epu16(_mm256_subs_epu16(_mm256_xor_si256(s, g.flip), g.base), g.span);
    const __m256i low = _mm256_mulhi_epu16(d, g.mulLo);
    const __m256i l = _mm256_srl_epi32(
        _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_unpacklo_epi16(d, zero), g.mulHi), g.addHi), _mm256_unpacklo_epi16(low, zero)), g.shiftHi);
    const __m256i h = _mm256_srl_epi32(
        _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_unpackhi_epi16(d, zero), g.mulHi), g.addHi), _mm256_unpackhi_epi16(low, zero)), g.shiftHi);
    return _mm256_subs_epu16(_mm256_packus_epi32(l, h), g.lift);
}

// The same levels for a narrow form in 16-bit multiplies: with d and low moved into signed range,
// one madd gives d * mulHi + low (less 2^15 (mulHi + 1)); c puts that back, adds addHi and takes lift
// off, so the arithmetic shift leaves level - lift, negative below level lift, which the signed pack
// turns into 0 as the scalar clamp does. Lanes hold samples 0-15 in order; the bytes of two such
// runs come out of the final pack in 64-bit quarters 0, 2, 1, 3.
template <bool Flip>
ORVANE_WIDE __m256i narrowLevels(__m256i s, __m256i flip, __m256i base, __m256i span, __m256i mulLo, __m256i mulHi1, __m256i c, __m128i shiftHi)
{
    const __m256i sign = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i u = Flip ? _mm256_xor_si256(s, flip) : s;
    const __m256i d = _mm256_min_epu16(_mm256_subs_epu16(u, base), span);
    const __m256i low = _mm256_xor_si256(_mm256_mulhi_epu16(d, mulLo), sign);
    const __m256i ds = _mm256_xor_si256(d, sign);
    const __m256i l = _mm256_sra_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(ds, low), mulHi1), c), shiftHi);
    const __m256i h = _mm256_sra_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(ds, low), mulHi1), c), shiftHi);
    return _mm256_packus_epi32(l, h);
}

template <bool Flip> ORVANE_WIDE long long narrowRun(const quint16* __restrict src, long long n, const Grey16& g, uchar* __restrict out)
{
    const __m256i flip = _mm256_set1_epi16(static_cast<short>(g.flip));
    const __m256i base = _mm256_set1_epi16(static_cast<short>(g.base));
    const __m256i span = _mm256_set1_epi16(static_cast<short>(g.span));
    const __m256i mulLo = _mm256_set1_epi16(static_cast<short>(g.mulLo));
    const __m256i mulHi1 = _mm256_set1_epi32(static_cast<int>(g.mulHi | (1u << 16))); // pairs (mulHi, 1)
    const quint32 c = g.addHi + 32768u * (g.mulHi + 1) - (g.lift << g.shiftHi); // modulo 2^32
    const __m256i cv = _mm256_set1_epi32(static_cast<int>(c));
    const __m128i shiftHi = _mm_cvtsi32_si128(static_cast<int>(g.shiftHi));
    long long k = 0;
    for (; k + 32 <= n; k += 32) {
        const __m256i a = narrowLevels<Flip>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k)), flip, base, span, mulLo, mulHi1, cv, shiftHi);
        const __m256i b = narrowLevels<Flip>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k + 16)), flip, base, span, mulLo, mulHi1, cv, shiftHi);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
    }
    return k;
}

__attribute__((target("avx2"))) void grey16RowWide(const quint16* __restrict src, long long n, const Grey16& g, uchar* __restrict out)
{
    Grey16Wide w;
    w.flip = _mm256_set1_epi16(static_cast<short>(g.flip));
    w.base = _mm256_set1_epi16(static_cast<short>(g.base));
    w.span = _mm256_set1_epi16(static_cast<short>(g.span));
    w.mulHi = _mm256_set1_epi32(static_cast<int>(g.mulHi));
    w.mulLo = _mm256_set1_epi16(static_cast<short>(g.mulLo));
    w.addHi = _mm256_set1_epi32(static_cast<int>(g.addHi));
    w.shiftHi = _mm_cvtsi32_si128(static_cast<int>(g.shiftHi));
    w.lift = _mm256_set1_epi16(static_cast<short>(g.lift));
    long long k = 0;
    if (g.narrow)
        k = g.flip != 0 ? narrowRun<true>(src, n, g, out) : narrowRun<false>(src, n, g, out);
    else if (g.addLo == 0) {
        for (; k + 32 <= n; k += 32) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k));
            const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k + 16));
            const __m256i a = wideLevels(_mm256_permute2x128_si256(x, y, 0x20), w);
            const __m256i b = wideLevels(_mm256_permute2x128_si256(x, y, 0x31), w);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_packus_epi16(a, b));
        }
    }
    grey16Row(src + k, n - k, g, out + k);
}

#undef ORVANE_WIDE

using Grey16RowFn = void (*)(const quint16*, long long, const Grey16&, uchar*);
Grey16RowFn grey16RowFn() { return __builtin_cpu_supports("avx2") ? grey16RowWide : grey16Row; }
#else
using Grey16RowFn = void (*)(const quint16*, long long, const Grey16&, uchar*);
Grey16RowFn grey16RowFn() { return grey16Row; }
#endif

// Finds the integer form of the grey bar for samples of a frame with the given min and range.
// With every step of the bar's mapping finite and no 0/0, its byte is monotone in the sample (each
// rounded operation is), so it is fixed by the first sample of each level, found by bisection with
// colorBytes itself. A form that meets all 255 of them gives the same byte for every sample; false
// when the mapping is not monotone or no form is found (the caller then takes the exact table).
bool fitGrey16(const ColorMapping& bar, double min, double range, Grey16& g)
{
    const double width = bar.hi - bar.lo;
    if (bar.colourMode != colourModeGrey || !std::isfinite(min) || !std::isfinite(range) || range == 0 || !std::isfinite(bar.lo) || !std::isfinite(width)
        || width == 0)
        return false;
    g.flip = (range > 0) == (width > 0) ? 0 : 0xFFFF; // falling mappings run rising in u = s ^ 0xFFFF
    auto level = [&](quint32 u) {
        uchar c;
        bar.colorBytes((static_cast<double>(u ^ g.flip) - min) / range, &c);
        return int(c); // the grey table holds its own index
    };
    constexpr quint32 none = 65536;
    quint32 first[256]; // first[k]: the first u whose level is k or more; none when there is none
    quint32 from = 0;
    for (int k = 1; k < 256; ++k) {
        quint32 a = from, b = none;
        while (a < b) {
            const quint32 m = (a + b) / 2;
            if (level(m) >= k)
                b = m;
            else
                a = m + 1;
        }
        first[k] = from = a;
    }
    g.base = first[1] > 0 ? std::min<quint32>(first[1] - 1, 65535) : 0;
    const quint32 top = std::min<quint32>(first[255], 65535);
    g.span = top > g.base ? top - g.base : 0;
    auto dOf = [&](quint32 u) { return std::min(u > g.base ? u - g.base : 0, g.span); };

    // levels per sample; mul = slope << shift with the top of the range (about 256 << shift) kept
    // within 32 bits after the first 16 are shifted out
    const double slope = std::fabs(256.0 / (range * width));
    if (!std::isfinite(slope))
        return false;
    // A narrow form (mul below 2^31) is tried first, for the rows' 16-bit multiplies.
    for (const bool narrow : { true, false }) {
        const double cap = narrow ? 2147483640.0 : 70368744177664.0; // 2^31 less the steps of mul below, 2^46
        int shift = 39;
        while (shift > 16 && std::ldexp(slope, shift) > cap)
            --shift;
        const double mul0 = std::round(std::ldexp(slope, shift));
        if (mul0 > cap)
            continue;
        const long long one = 1LL << shift;
        // Below the first level start the line may lie up to slope levels under 0.
        const long long lift = static_cast<long long>(std::ceil(slope)) + 1;
        if (lift > 16384)
            return false;
        for (int j = 0; j <= 4; ++j) {
            const long long mul = static_cast<long long>(mul0) + ((j & 1) ? (j + 1) / 2 : -(j / 2));
            if (mul < 0)
                continue;
            // Level k starts at first[k]: d(first[k]) * mul + add >= (k + lift) << shift > d(first[k] - 1) * mul + add.
            long long addMin = 0, addEnd = LLONG_MAX; // add in [addMin, addEnd)
            for (int k = 1; k < 256; ++k) {
                if (first[k] < none)
                    addMin = std::max(addMin, (k + lift) * one - static_cast<long long>(dOf(first[k])) * mul);
                if (first[k] > 0)
                    addEnd = std::min(addEnd, (k + lift) * one - static_cast<long long>(dOf(first[k] - 1)) * mul);
            }
            // The room for add is far wider than 2^16, so its low half can be 0 (the wide rows need it).
            const long long add = (addMin + 0xFFFF) & ~0xFFFFLL;
            if (add >= addEnd || static_cast<long long>(g.span) * (mul >> 16) + (add >> 16) + 65536 > 4294967295LL
                || ((static_cast<long long>(g.span) * mul + add) >> shift) > 32767)
                continue;
            if (narrow && (static_cast<long long>(g.span) * (mul >> 16) + (add >> 16) + 65536 >= 2147483648LL || (lift << (shift - 16)) >= 2147483648LL))
                continue;
            g.mulHi = static_cast<quint32>(mul >> 16);
            g.mulLo = static_cast<quint32>(mul & 0xFFFF);
            g.addHi = static_cast<quint32>(add >> 16);
            g.addLo = 0;
            g.shiftHi = static_cast<quint32>(shift - 16);
            g.lift = static_cast<quint32>(lift);
            g.narrow = narrow;
            // Check the form at both sides of every level start with the very function the rows use.
            bool same = true;
            for (int k = 1; k < 256 && same; ++k) {
                if (first[k] < none)
                    same = grey16(first[k] ^ g.flip, g) >= k;
                if (same && first[k] > 0)
                    same = grey16((first[k] - 1) ^ g.flip, g) < k;
            }
            if (same)
                return true;
        }
    }
    return false;
}

template <int Bpp> inline uchar* put(const uchar* src, uchar* p)
{
    for (int i = 0; i < Bpp; ++i)
        p[i] = src[i];
    return p + Bpp;
}

// Colours display rows of a frame whose stored samples are of type T, Bpp bytes a pixel. 16-bit grey
// frames take the integer form of the bar where one is found. Other integer samples whose value span
// is small against the pixel count are coloured once per distinct value through a table holding
// exactly the bytes colorBytes gives for that value. Either way the picture is the same.
template <typename T, int Bpp> void paintFrame(const TiffData& f, const ColorMapping& bar, int bpl, bool integral)
{
    const int w = static_cast<int>(f.width);
    const int rowCount = std::min<int>(f.rows.size(), static_cast<int>(f.height));
    const double range = f.max - f.min;
    auto colourOf = [&](double v, uchar* p) { return bar.colorBytes((v - f.min) / range, p); };
    uchar zero[Bpp];
    colourOf(0.0, zero);

    Grey16 grey;
    // The fit costs about as many colorBytes calls as a 64 x 64 frame has pixels.
    const bool fitted = Bpp == 1 && std::is_same_v<T, quint16> && static_cast<long long>(w) * rowCount >= 8192 && fitGrey16(bar, f.min, range, grey);
    const Grey16RowFn greyRow = grey16RowFn();
    std::vector<uchar> table;
    long long lo = 0;
    unsigned long long span = 0; // table entries; 0: no table
    if (integral && !fitted) {
        lo = truncClamp(f.min, 0, INT_MAX);
        const long long n = static_cast<long long>(truncClamp(f.max, 0, INT_MAX)) - lo + 1;
        if (n > 0 && n <= 65536 && n * 4 <= static_cast<long long>(w) * rowCount) {
            span = static_cast<unsigned long long>(n);
            table.resize(static_cast<size_t>(n * Bpp));
            for (long long v = 0; v < n; ++v)
                colourOf(static_cast<double>(lo + v), table.data() + v * Bpp);
        }
    }

    for (int r = 0; r < rowCount; ++r) {
        uchar* p = f.displayBuffer + static_cast<long long>(r) * bpl;
        const long long v = static_cast<long long>(r) - f.shiftY;
        if (v < 0 || v >= rowCount) {
            for (int c = 0; c < w; ++c)
                p = put<Bpp>(zero, p);
            continue;
        }
        const T* row = static_cast<const T*>(f.rows[static_cast<int>(v)]);
        // Display columns [c0, c1) show stored columns c - shiftX; the others lie outside the frame.
        const long long c0 = std::min<long long>(w, std::max<long long>(0, f.shiftX));
        const long long c1 = std::max<long long>(c0, std::min<long long>(w, static_cast<long long>(w) + f.shiftX));
        long long c = 0;
        for (; c < c0; ++c)
            p = put<Bpp>(zero, p);
        // Locals, not members: the byte stores through p could alias any member.
        const long long n = c1 - c0;
        const T* src = n > 0 ? row + (c0 - f.shiftX) : row;
        if (fitted) {
            if constexpr (std::is_same_v<T, quint16>)
                greyRow(src, n, grey, p);
            p += n;
        } else if (span > 0) {
            const uchar* t = table.data();
            const unsigned long long entries = span;
            const long long first = lo;
            for (long long k = 0; k < n; ++k) {
                const T s = src[k];
                const unsigned long long i = static_cast<unsigned long long>(static_cast<long long>(s) - first);
                p = i < entries ? put<Bpp>(t + i * Bpp, p) : colourOf(static_cast<double>(s), p);
            }
        } else {
            for (long long k = 0; k < n; ++k)
                p = colourOf(static_cast<double>(src[k]), p);
        }
        c = c1;
        for (; c < w; ++c)
            p = put<Bpp>(zero, p);
    }
}

template <typename T> void paintFrame(const TiffData& f, const ColorMapping& bar, int bpp, int bpl, bool integral)
{
    if (bpp == 3)
        paintFrame<T, 3>(f, bar, bpl, integral);
    else
        paintFrame<T, 1>(f, bar, bpl, integral);
}

} // namespace

void TiffData::makeImage()
{
    delete image;
    image = nullptr;
    delete[] displayBuffer;
    displayBuffer = nullptr;
    const ColorScale* bar = mainColorBar;
    if (bar == nullptr || !sizeAcceptable(width, height))
        return;
    // Bytes per pixel follow the bar's actual mode, so a heat-mode bar cannot overrun the buffer.
    imageFormat = bar->colourMode;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    displayBuffer = newImageBuffer(imageFormat, w, h);
    if (displayBuffer == nullptr)
        return;
    const int bpp = ::bytesPerPixel(imageFormat);
    const int bpl = bytesPerLine(imageFormat, w);
    switch (pixelType) {
    case TiffU16:
    case ImU16:
        paintFrame<quint16>(*this, *bar, bpp, bpl, true);
        break;
    case ImU32:
        paintFrame<quint32>(*this, *bar, bpp, bpl, true);
        break;
    case KvdaFloat:
        paintFrame<float>(*this, *bar, bpp, bpl, false);
        break;
    default:
        break;
    }
    image = newQImage(imageFormat, displayBuffer, w, h);
    if (image == nullptr) {
        delete[] displayBuffer;
        displayBuffer = nullptr;
    }
}

void TiffData::applyColorScale()
{
    if (colorBar == nullptr)
        return;
    colorBar->bottomValue = min;
    colorBar->topValue = max;
    colorBar->paintCBar();
}
