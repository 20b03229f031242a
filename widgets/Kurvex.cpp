#include "widgets/Kurvex.h"

#include "core/FileNames.h"
#include "core/Globals.h"
#include "widgets/DispA.h"

#include <QDebug>
#include <QPainter>
#include <cmath>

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
        const double d = coord.screenToRealX(mouse->prevPos.x()) - X;
        if (std::isfinite(d)) {
            xMin += d;
            xMax += d;
        }
    }
}

void Kurvex::onWheelMoved()
{
    if (mainSpectrum.size() == 0)
        return;
    coord.setScreenArea(0, Xafs->height(), Xafs->width(), 0);
    coord.applyMargins();
    const QPoint pos = mouse->pos;
    const double a = coord.screenToRealX(pos.x());
    const double f = mouse->wheelFactor;
    if (!std::isfinite(a))
        return;
    xMin = (xMin - a) * f + a;
    xMax = (xMax - a) * f + a;
    coord.setRealXRange(xMin, xMax);
    XVal->setText(QString::number(coord.screenToRealX(pos.x()), 'g', 6));
    YVal->setText(QString::number(coord.screenToRealY(pos.y()), 'g', 6));
    Xafs->update();
    emit updated();
}

void Kurvex::resetXScale()
{
    xMin = fullXMin;
    xMax = fullXMax;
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
