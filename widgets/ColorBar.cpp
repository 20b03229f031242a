#include "widgets/ColorBar.h"

#include "core/ColorTables.h"
#include "core/Globals.h"
#include "widgets/ScreenCoord.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int barWidth = 20; // pixmap pixels
constexpr int barHeight = 600;

// Grey levels of a run of values by y = v * a + b, the bar's index before truncation. The division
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

ColorBar::ColorBar(QWidget* parent)
    : DispA(parent)
    , colourMode(colourModeDefault)
    , bar(barWidth, barHeight)
    , heldLimit(&lo)
{
    bar.fill(Qt::white);
    connect(this, &DispA::drawImage1, this, &ColorBar::draw1);
    connect(this, &DispA::mouseMoved0, this, &ColorBar::onMouseMoved);
    connect(this, &DispA::mousePressed0, this, &ColorBar::onMousePressed);
    connect(this, &DispA::mouseReleased0, this, &ColorBar::onMouseReleased);
    paintCBar();
    update();
}

uchar* ColorBar::colorBytes(double x, uchar* out) const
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

uchar* ColorBar::colorRow(const double* values, int n, double base, double range, uchar* out) const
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

QColor ColorBar::colorOf(double x) const
{
    uchar c[3];
    colorBytes(x, c);
    if (colourMode == colourModeHeat)
        return QColor(c[0], c[1], c[2]);
    return QColor(c[0], c[0], c[0]);
}

QColor ColorBar::colorOfH(int h)
{
    // A NaN fraction (a widget of no height) is left to colorBytes, which takes it as bottom.
    double f = static_cast<double>(h) / height();
    if (f < 0)
        f = 0;
    else if (f > 1)
        f = 1;
    return colorOf(f);
}

void ColorBar::paintCBar()
{
    QPainter p(&bar);
    const int h = height();
    for (int n = barHeight - 1; n >= 0; --n) {
        p.setPen(colorOfH((barHeight - 1 - n) * h / barHeight)); // the widget row pixmap row n covers
        p.drawLine(0, n, barWidth, n);
    }

    p.setPen(QColor(0, 192, 255));
    for (double limit : { hi, lo }) {
        int r;
        if (toScreenPixel((1 - limit) * barHeight, r))
            p.drawLine(0, r, barWidth, r);
    }

    p.setPen(QColor(0, 255, 192));
    QFont font;
    auto label = [&](double value, double centreY, int flags) {
        QRectF box(barWidth / 2, centreY, 95, barWidth);
        QString text = QString::number(value, 'g', 6);
        labelDrawer.drawRotatedText(&p, 90, &box, &font, flags, 1, &text, 10, false, nullptr);
    };
    label(topValue, 50, Qt::AlignLeft | Qt::AlignVCenter);
    label(bottomValue, 550, Qt::AlignRight | Qt::AlignVCenter);
    if (dragging)
        label(bottomValue + (topValue - bottomValue) * *heldLimit, 300, Qt::AlignRight | Qt::AlignVCenter);
}

void ColorBar::draw1(QPainter* p) { p->drawPixmap(QRectF(0, 0, width(), height()), bar, QRectF(0, 0, barWidth, barHeight)); }

void ColorBar::onMousePressed()
{
    const double h = height();
    const double f = (h - mouse.pos.y()) / h;
    const double dLo = std::fabs(lo - f);
    const double dHi = std::fabs(hi - f);
    // Equal distances (lo == hi, or a press midway) grab nothing.
    if (dLo > dHi) {
        heldLimit = &hi;
        dragging = true;
    } else if (dLo < dHi) {
        heldLimit = &lo;
        dragging = true;
    }
    paintCBar();
}

void ColorBar::onMouseMoved()
{
    if (!mouse.pressed)
        return;
    if (dragging) {
        const double h = height();
        *heldLimit = (h - mouse.pos.y()) / h;
        paintCBar();
    }
    update();
    emit cBarUpdating();
}

void ColorBar::onMouseReleased()
{
    emit cBarUpdated();
    dragging = false;
}
