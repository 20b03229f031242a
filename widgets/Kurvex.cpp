#include "widgets/Kurvex.h"

#include "core/FileNames.h"
#include "core/Globals.h"
#include "widgets/DispA.h"

#include <QDebug>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>

namespace {

// Width of a line edit that shows text whole: the text, the edit's own margin of 2 pixels a
// side, its text margins and the style's frame.
int readoutWidth(const QLineEdit* e, const QString& text)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
    const QMargins tm = e->textMargins();
    const QMargins cm = e->contentsMargins();
    const QSize inner(e->fontMetrics().horizontalAdvance(text) + 2 * 2 + tm.left() + tm.right() + cm.left() + cm.right(), e->sizeHint().height());
    return e->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, inner, e).width();
}

} // namespace

Kurvex::Kurvex(QWidget* parent)
    : QFrame(parent)
    , textDrawer(nullptr)
    , mouse(nullptr)
    , xMin(0)
    , fullXMin(0)
    , xMax(1.0)
    , fullXMax(1.0)
    , autoX(true)
    , markerE(-1)
    , saveDialog({ dataRoot, QFileDialog::AnyFile, QFileDialog::AcceptSave, { QStringLiteral("Data File (*.dat)"), QStringLiteral("Any Files (* *.*)") } },
          LazyFileDialog::toSlot(this, &Kurvex::saveData))
{
    setupUi(this);
    all << &mainSpectrum << &reference;
    // The read-outs keep room for their longest text (a five-digit energy with a four-digit
    // point index; a signed value in exponent form) in the font and language of the start.
    XVal->setMinimumWidth(readoutWidth(XVal, QStringLiteral("25514.12345(1234)")));
    YVal->setMinimumWidth(readoutWidth(YVal, QStringLiteral("-1.23457e-05")));

    // The window zooms and pans the energy axis itself.
    Xafs->zoomEnabled = false;
    Xafs->panEnabled = false;
    connect(Xafs, &DispA::drawImage1, this, &Kurvex::draw);

    connect(Save, &QPushButton::clicked, this, [this] { saveDialog.show(); });
    connect(Xafs, &DispA::mouseMoved0, this, &Kurvex::onMouseMoved);
    connect(Xafs, &DispA::wheelMoved0, this, &Kurvex::onWheelMoved);
    connect(ResetXScale, &QPushButton::clicked, this, &Kurvex::resetXScale);
    mouse = &Xafs->mouse;
}

double Kurvex::setSpectrum(const XafsSpectrum& s)
{
    mainSpectrum = s;
    qDebug() << "Qs" << s.peakE << s.peakY << s.peakAbovePost;
    const Spectrum& d = mainSpectrum.doubleNormalizedPreBase;
    // A spectrum without derived points has no energy range: the range stays as it was
    // rather than becoming the empty curve's (1e300, -1e300). The first spectrum with points
    // sets it even without autoX: a load whose spectra were all empty (the cursor not yet on
    // the image) would otherwise leave the plot at 0..1 eV, with "S.R." returning there.
    if ((autoX || !rangeSet) && d.size() > 0) {
        const double s0 = d.shifted ? d.shift : 0.0;
        fullXMin = xMin = d.minPoint.x - s0;
        fullXMax = xMax = d.maxPoint.x - s0;
        rangeSet = true;
    }
    Xafs->update();
    emit updated();
    return mainSpectrum.halfLevelEnergy(0.5, 0) - reference.halfLevelEnergy(0.5, 0);
}

void Kurvex::setRawSpectrum(const Spectrum& s)
{
    raw = s;
    Xafs->update();
    emit updated();
}

const PlotDisplayList& Kurvex::composeScene(int w, int h) { return scene.compose(*this, w, h); }

void Kurvex::draw(QPainter* p)
{
    composeScene(Xafs->width(), Xafs->height());
    scene.list().paint(p, textDrawer, 12.0);
}

Kurvex::ShownX Kurvex::shownX()
{
    if (!ShowRaw->isChecked())
        return { &xMin, &xMax, fullXMax - fullXMin, nullptr };
    const bool fourier = ShowFFT->isChecked();
    IndexRange& r = fourier ? fftRange : rawRange;
    const double n = fourier ? raw.size() / 10 : raw.size();
    if (r.whole) {
        r.lo = 0;
        r.hi = n;
    }
    return { &r.lo, &r.hi, n, &r };
}

void Kurvex::onMouseMoved()
{
    const int n = mainSpectrum.size();
    if (n == 0)
        return;
    const Spectrum& ys = Normalized->isChecked() ? static_cast<const Spectrum&>(mainSpectrum.doubleNormalizedPreBase) : mainSpectrum;
    coord.setScreenArea(0, Xafs->height(), Xafs->width(), 0);
    coord.applyMargins();
    coord.setRealArea(xMin, ys.minPoint.y, xMax, ys.maxPoint.y);

    const QPoint pos = mouse->pos;
    const double X = coord.screenToRealX(pos.x());
    // A plot area without width maps nowhere; the range must not become NaN.
    if (!std::isfinite(X))
        return;
    const double s = mainSpectrum.shifted ? mainSpectrum.shift : 0.0;
    const QVector<XY>& pts = mainSpectrum.points;
    int k = n - 1;
    for (int i = 0; i + 1 < n; ++i) {
        if ((pts[i].x + pts[i + 1].x) * 0.5 > X + s) {
            k = i;
            break;
        }
    }
    XVal->setText(QString("%1(%2)").arg(X, 0, 'F', 5).arg(k));
    YVal->setText(QString::number(coord.screenToRealY(pos.y()), 'g', 6));

    if (mouse->pressed && mouse->actionCode(mouse->pressButton, static_cast<int>(mouse->pressModifiers)) == 0) {
        // The drag moves the axis on show: in the raw and Fourier views their index range.
        const ShownX shown = shownX();
        if (!shown.movable())
            return;
        coord.setRealXRange(*shown.lo, *shown.hi);
        const double d = coord.screenToRealX(mouse->prevPos.x()) - coord.screenToRealX(pos.x());
        if (std::isfinite(d) && d != 0) {
            *shown.lo += d;
            *shown.hi += d;
            if (shown.index)
                shown.index->whole = false;
        }
    }
}

void Kurvex::onWheelMoved()
{
    if (mainSpectrum.size() == 0)
        return;
    coord.setScreenArea(0, Xafs->height(), Xafs->width(), 0);
    coord.applyMargins();
    // The wheel zooms the axis on show; in the spectrum views the last paint's range stays.
    const ShownX shown = shownX();
    if (!shown.movable())
        return;
    if (shown.index)
        coord.setRealXRange(*shown.lo, *shown.hi);
    const QPoint pos = mouse->pos;
    const double a = coord.screenToRealX(pos.x());
    double f = mouse->wheelFactor;
    if (!std::isfinite(a))
        return;
    const double width = *shown.hi - *shown.lo;
    const double minWidth = minZoomFraction * shown.span;
    if (f < 1 && width * f < minWidth)
        f = width > minWidth ? minWidth / width : 1.0;
    *shown.lo = (*shown.lo - a) * f + a;
    *shown.hi = (*shown.hi - a) * f + a;
    if (shown.index && f != 1.0)
        shown.index->whole = false;
    coord.setRealXRange(*shown.lo, *shown.hi);
    XVal->setText(QString::number(coord.screenToRealX(pos.x()), 'g', 6));
    YVal->setText(QString::number(coord.screenToRealY(pos.y()), 'g', 6));
    Xafs->update();
    emit updated();
}

void Kurvex::resetXScale()
{
    xMin = fullXMin;
    xMax = fullXMax;
    rawRange = IndexRange();
    fftRange = IndexRange();
    Xafs->update();
    emit updated();
}

void Kurvex::update()
{
    Xafs->update();
    emit updated();
}

bool Kurvex::saveData(QString fname)
{
    auto name = [&fname](const QString& tag) { return fileNameWithSuffix(fileNameWithTag(fname, tag), QStringLiteral("dat")); };
    // A file that cannot be written is reported by save with its name; the rest are still written.
    bool ok = mainSpectrum.save(name(QStringLiteral("T")), true);
    ok = reference.save(name(QStringLiteral("std")), false) && ok;
    for (int i = 0; i < others.size(); ++i) {
        if (others[i])
            ok = others[i]->save(name(QStringLiteral("other%1").arg(i)), false) && ok;
    }
    return ok;
}

void Kurvex::setNormalize(bool f) { Normalized->setChecked(f); }

void Kurvex::setEnergyCorrection(bool f) { ECorrect->setChecked(f); }
