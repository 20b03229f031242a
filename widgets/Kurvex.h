#ifndef WIDGETS_KURVEX_H
#define WIDGETS_KURVEX_H

// The spectrum plot window: one XAFS spectrum with the calibration standard, further
// spectra, the raw per-frame sums or their Fourier magnitudes, the selected frame's
// energy and element edges. The owners write the public members directly and ask for
// the repaint themselves (update()).

#include "core/FFT.h"
#include "core/Spectrum.h"
#include "core/XafsSpectrum.h"
#include "ui_Kurvex.h"
#include "widgets/ChCoord.h"
#include "widgets/DrawText.h"
#include "widgets/EdgeMarker.h"
#include "widgets/KurvexScene.h"
#include "widgets/LazyFileDialog.h"
#include "widgets/MouseC.h"

#include <QFrame>
#include <QList>
#include <QPen>
#include <QVector>

class QPainter;

class Kurvex : public QFrame, public Ui_Kurvex {
    Q_OBJECT
public:
    explicit Kurvex(QWidget* parent = nullptr);

    // Shows a copy of s (its points are shared, not copied); returns the half-level energy
    // of the shown spectrum minus that of the standard, in eV.
    double setSpectrum(const XafsSpectrum& s);
    void setRawSpectrum(const Spectrum& s);

    // What a paint of a w x h plot area draws; draw() paints exactly this. Sets coord
    // (and fft in the Fourier view) as the paint does.
    const PlotDisplayList& composeScene(int w, int h);

    ChCoord coord;
    DrawText textDrawer;
    MouseC* mouse; // the plot area's recorder, not owned
    Spectrum raw; // one point per frame: energy and the block's I1 window sum
    XafsSpectrum mainSpectrum;
    double xMin; // eV, visible range
    double fullXMin; // eV, the range "S.R." returns to
    double xMax;
    double fullXMax;
    bool autoX; // set: every new spectrum sets both ranges
    bool rangeSet = false; // a spectrum with points has set the full range
    XafsSpectrum reference; // the calibration standard
    QList<XafsSpectrum*> others; // not owned; drawn while their use flag is set
    QList<XafsSpectrum*> all; // mainSpectrum, reference, then what owners append; not read here
    double markerE; // eV; drawn when positive
    FFT fft;
    QList<QPen> pens; // pen of others entry i while i < count
    LazyFileDialog saveDialog; // made when first shown; owned, no parent
    QVector<EdgeMarker> edgeMarkers; // the analysis panel's element rows; none in the main window's plot

    // Visible index range of the raw and of the Fourier view, which the wheel and the drag move
    // there instead of the energy range. Whole: the full range 0..count, following the data.
    struct IndexRange {
        double lo = 0;
        double hi = 0;
        bool whole = true;
    };
    IndexRange rawRange;
    IndexRange fftRange;
    // The x range of the view on show: the energy range, or the index range of the raw or
    // Fourier view with its full extent.
    struct ShownX {
        double* lo;
        double* hi;
        double span; // the data's extent: the full energy range, or the number of indices
        IndexRange* index; // null in the spectrum views
        // An index view without points has no axis to move or zoom.
        bool movable() const { return index == nullptr || span > 0; }
    };
    ShownX shownX();
    // A zoom-in stops at this fraction of the data's span, so zooming out always comes back.
    static constexpr double minZoomFraction = 1e-3;

signals:
    void updated();

private slots:
    void draw(QPainter* p);
    void onMouseMoved();
    void onWheelMoved();
    void resetXScale();

public slots:
    void update();
    // Every spectrum shown, each in a file of its own; false when one of them could not be written.
    bool saveData(QString fname);
    void setNormalize(bool f);
    void setEnergyCorrection(bool f);

private:
    KurvexScene scene;
};

#endif
