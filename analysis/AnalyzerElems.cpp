// The element side of the analysis panel: element rows from the typed names, element requests
// and results, the correlation with a standard ratio pattern and the correlation maps.
#include "analysis/Analyzer.h"

#include "analysis/AnalyzeProc.h"
#include "analysis/ElemCtrl.h"
#include "analysis/ElemsFit.h"
#include "core/AtomicData.h"
#include "core/TextUtil.h"
#include "widgets/Kurvex.h"

#include <QButtonGroup>
#include <QDebug>

#include <cmath>

namespace {

// What the panel's plot marks of its rows: each row's edge and name, in row order.
QVector<EdgeMarker> edgeMarkersOf(const QVector<ElemCtrl*>& rows)
{
    // The markers hold names and energies instead of row pointers, so the plot can go on drawing
    // them while the rows are being replaced.
    QVector<EdgeMarker> markers;
    markers.reserve(rows.size());
    for (const ElemCtrl* row : rows) {
        EdgeMarker m;
        m.name = row->Name->text();
        m.energy = 1000.0 * edgeEnergyOf(row->z, row->edge); // keV to eV
        markers.append(m);
    }
    return markers;
}

}

void Analyzer::setupElemsPart()
{
    corAbove = false;
    // setText() does not raise editingFinished, so the number is set beside the text by hand.
    CorTh->setText(numberText(0.999));
    corTh = 0.999;
    // There are no rows yet, so no values are written; this only builds the two images and sets
    // the progress text.
    recalcCorMap();

    connect(AskAnalyzeElems, &QPushButton::clicked, this, &Analyzer::askAnalyzeElems);
    connect(this, &Analyzer::analyzeSpectrumElems0, worker, &AnalyzeProc::analyzeSpectrumElems0);
    connect(worker, &AnalyzeProc::finishedAElems, this, &Analyzer::analyzeSpectrumElemsFinished);
    connect(SetSTD, &QPushButton::clicked, this, &Analyzer::setElemsStd);
    // The value takes the way over the public signal, so other listeners get the same number that
    // the panel shows.
    connect(this, &Analyzer::setNewCorrelation, this, &Analyzer::setCorrelation);
    connect(CorTh, &QLineEdit::editingFinished, this, &Analyzer::newCorTh);
    connect(ReCalcCor, &QPushButton::clicked, this, &Analyzer::recalcCorMap);
    connect(AElemNames, &QLineEdit::editingFinished, this, &Analyzer::newElems);

    elemsImgGroup = new QButtonGroup(this);
    int type = 0;
    // The order of this list gives the ids: ShowElemsCorr is 2, ShowElemsCorrTh is 3 and
    // ShowElemsNROI is 8. currentResultMap() translates these numbers, so its table must change
    // together with the list.
    for (QRadioButton* b :
        { ShowElemsDMut0, ShowElemsDMutN, ShowElemsCorr, ShowElemsCorrTh, ShowElemsMutPlus, ShowElemsMutMinus, ShowElemsDE, ShowElemsROI, ShowElemsNROI })
        elemsImgGroup->addButton(b, type++);
    ShowElemsDMut0->setChecked(true);
    connect(elemsImgGroup, &QButtonGroup::idClicked, this, &Analyzer::changedSelection);
}

void Analyzer::newElems()
{
    // An element mapping records into the rows' maps until it stops: rows it holds must not go.
    if (contAccess) {
        qDebug() << "The element rows are not rebuilt while a mapping runs";
        return;
    }
    if (targetGroup)
        targetGroup->deleteLater();
    if (showGroup)
        showGroup->deleteLater();
    // New groups let the ids start again at 0. The old ones still hold the old radios until they
    // are deleted.
    targetGroup = new QButtonGroup(this);
    showGroup = new QButtonGroup(this);
    connect(showGroup, &QButtonGroup::idClicked, this, &Analyzer::changedSelection);

    for (ElemCtrl* row : elems) {
        // Deletion is deferred, so the row is taken out of the layout and hidden now; otherwise it
        // would stay visible among the new rows for a while.
        AElemBaseLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    elems.clear();

    QString text = AElemNames->text();
    // Commas and runs of blanks both separate names: "Fe, Cu-L3" gives the tokens "Fe" and
    // "Cu-L3". A token without a dash means the K edge, so the rows are named "Fe-K" and "Cu-L3".
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    const QStringList tokens = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        QString symbol = token;
        QString edgeName = QStringLiteral("K");
        const int dash = token.indexOf(QLatin1Char('-'));
        // A dash in first place does not split the token, as there would be no symbol before it.
        if (dash > 0) {
            symbol = token.left(dash);
            edgeName = token.mid(dash + 1);
        }
        const int edge = edgeIndexOf(edgeName);
        const int z = atomicNumberOf(symbol);
        // An unknown symbol makes no row, so positions count the accepted names and not the typed
        // ones.
        if (z <= 0)
            continue;
        ElemCtrl* row = new ElemCtrl(nullptr);
        // The edge is part of the name even when it was not typed. The setters that look a row up
        // by name need this full form, "Fe-K" for a typed "Fe".
        const QString name = QStringLiteral("%1-%2").arg(symbol, edgeName);
        row->z = z;
        row->edge = edge;
        row->Name->setText(name);
        // The tags follow the numbering of map(k), which rowKinds in currentResultMap() also uses;
        // a new kind has to be entered in both.
        static const char* const tags[ElemsResult::kinds] = { "0", "N", "MP", "MM", "DE", "ROI", "NROI" };
        for (int k = 0; k < ElemsResult::kinds; ++k)
            row->map(k)->name = QStringLiteral("%1 Elem Ctrl %2").arg(name, QLatin1String(tags[k]));
        row->No->setText(QString::number(z));
        row->Eng->setText(numberText(1000 * edgeEnergyOf(z, edge)));
        elems.append(row);
    }

    // A selection sort by z that swaps only the pointers: Zn, Fe, Cu becomes Fe, Zn, Cu and then
    // Fe, Cu, Zn. It must come before the ids and layout places are given out below, since both
    // are taken from the position in elems.
    if (SortByANo->isChecked()) {
        for (int i = 0; i + 1 < elems.count(); ++i) {
            int c = i;
            for (int j = i + 1; j < elems.count(); ++j)
                if (elems[j]->z < elems[c]->z)
                    c = j;
            if (c != i)
                std::swap(elems[i], elems[c]);
        }
    }

    for (int i = 0; i < elems.count(); ++i) {
        // The id is the index into elems, so a checkedId() can be used directly to reach the row.
        targetGroup->addButton(elems[i]->MainTarget, i);
        showGroup->addButton(elems[i]->Show, i);
        AElemBaseLayout->addWidget(elems[i], i, 0);
    }
    if (!elems.isEmpty()) {
        // With at least one row there is thus a target and a shown row from the start. Without
        // rows both groups report -1.
        elems[0]->MainTarget->setChecked(true);
        elems[0]->Show->setChecked(true);
    }
    analysisPlot->edgeMarkers = edgeMarkersOf(elems);
    // The old rows go once control returns to the event loop; whoever shows one of their maps
    // takes the current map again now, before they are deleted.
    emit changedSelection();
}

void Analyzer::setTargetElements(QString elements)
{
    // Setting the text from code does not raise editingFinished, so the rows are rebuilt by an
    // explicit call.
    AElemNames->setText(elements);
    newElems();
}

// Only sets the box; the order changes when newElems() next builds the rows.
void Analyzer::setSortByANo(bool f) { SortByANo->setChecked(f); }

void Analyzer::requestElems(XafsSpectrum s)
{
    ElemsRequest req = elemsConditions();
    req.spectrum = s;
    // Comes back with the answer, like the flag of an LCF request.
    req.contAccess = contAccess;
    emit analyzeSpectrumElems0(req);
}

ElemsRequest Analyzer::elemsConditions() const
{
    ElemsRequest req;
    req.elems.reserve(elems.count());
    for (const ElemCtrl* row : elems) {
        ElemInput in;
        in.z = row->z;
        in.edge = row->edge;
        // Text that is no number is read as 0, here and in the other fields.
        in.prePostDE = row->PrePostDE->text().toDouble();
        in.thDMut = row->ThDMut->text().toDouble();
        in.roiStart = row->ROIs->text().toDouble();
        in.roiEnd = row->ROIe->text().toDouble();
        in.noNeg = row->NoNeg->isChecked();
        req.elems.append(in);
    }
    // The target is a position in req.elems, which has the order of the rows. It is 0 before the
    // first newElems() and -1 when the group has no checked radio.
    req.target = targetGroup ? targetGroup->checkedId() : 0;
    req.bgDMut = AElemsCds->BGVDMut->text().toDouble();
    req.bgDMutR = AElemsCds->BGVDMutR->text().toDouble();
    req.bgDE = AElemsCds->BGVDE->text().toDouble();
    req.bgROI = AElemsCds->BGVROI->text().toDouble();
    req.bgNROI = AElemsCds->BGVNROI->text().toDouble();
    return req;
}

void Analyzer::analyzeSpectrumElemsFinished(ElemsResult r)
{
    lastElemsResult = r;
    // An answer to a request made before the rows were rebuilt belongs to other rows: written
    // into the new ones it would show one element's values under another's name.
    const int n = elems.count();
    const bool matches = r.elemDmut.size() == n && r.elemRatio.size() == n && r.elemMuAbove.size() == n && r.elemMuBelow.size() == n
        && r.elemEdgeShift.size() == n && r.elemROI.size() == n && r.elemNROI.size() == n;
    // When a list has another length, the rows keep their former values and no correlation is
    // computed. The result is still stored and the end still signalled, so whoever waits for the
    // answer goes on.
    if (matches) {
        for (int i = 0; i < n; ++i) {
            ElemCtrl* row = elems[i];
            row->dmut = r.elemDmut[i];
            row->DMuT->setText(numberText(row->dmut));
            row->ratio = r.elemRatio[i];
            row->Ratio->setText(numberText(row->ratio));
            row->muAbove = r.elemMuAbove[i];
            row->muBelow = r.elemMuBelow[i];
            row->DE->setText(numberText(r.elemEdgeShift[i]));
            // The narrow field would show the text's tail ("3712" of "5.48712"): show its start.
            row->DE->setCursorPosition(0);
            row->ROI->setText(numberText(r.elemROI[i]).left(5));
            row->NROI->setText(numberText(r.elemNROI[i]).left(5));
        }
        // Reads the ratios just written into the rows, so it has to follow the loop.
        calcCorrelation();
    }
    emit analyzeElemsFinished();
}

void Analyzer::elemsStandard(QVector<bool>& use, QVector<double>& stdRatios) const
{
    use.clear();
    stdRatios.clear();
    // Unused rows are listed too, so index i means the same row in both lists and in elems.
    for (const ElemCtrl* row : elems) {
        use.append(row->Use->isChecked());
        stdRatios.append(row->stdRatio);
    }
}

void Analyzer::calcCorrelation()
{
    QVector<double> ratios;
    for (const ElemCtrl* row : elems)
        ratios.append(row->ratio);
    QVector<bool> use;
    QVector<double> stdRatios;
    elemsStandard(use, stdRatios);
    double c = 0;
    // When no correlation can be given, no signal is sent and the value shown before stays.
    if (ElemsFit::correlation(ratios, use, stdRatios, c))
        emit setNewCorrelation(c);
}

void Analyzer::setCorrelation(double cor)
{
    correlation = cor;
    ElemsCorrelation->setText(numberText(cor));
    const bool above = cor > corTh;
    // The style sheet is set only when the threshold is crossed. With corTh 0.999, going from 0.98
    // to 0.9995 changes the colour, and going on to 0.9997 leaves it alone.
    if (above != corAbove) {
        ElemsCorrelation->setStyleSheet(
            above ? QStringLiteral("background-color: rgb(211, 255, 241);") : QStringLiteral("background-color: rgb(176, 192, 192);"));
        corAbove = above;
    }
}

void Analyzer::setElemsStd()
{
    // Makes the present ratios the standard pattern. The number is copied directly and not read
    // back from the text, so it does not depend on how numberText() writes it.
    for (ElemCtrl* row : elems) {
        row->StdRatio->setText(numberText(row->ratio));
        row->stdRatio = row->ratio;
    }
    // Each point of the correlation maps is computed against the standard, so a new one makes both
    // maps outdated.
    recalcCorMap();
}

void Analyzer::newCorTh() { setCorTh(CorTh->text().toDouble()); }

void Analyzer::setCorTh(double th)
{
    CorTh->setText(numberText(th));
    corTh = th;
    recalcCorMap();
}

void Analyzer::setElemsBackground(ElemsBackground which, double v)
{
    // In the order of ElemsBackground.
    QLineEdit* const fields[] = { AElemsCds->BGVDMut, AElemsCds->BGVDMutR, AElemsCds->BGVDE, AElemsCds->BGVROI, AElemsCds->BGVNROI };
    // The enumerator is the index, so a new background value needs its field at the same place in
    // the list.
    fields[static_cast<int>(which)]->setText(numberText(v));
}

void Analyzer::recalcCorMap()
{
    if (contAccess) {
        qDebug() << "The correlation maps are recalculated when the mapping ends";
        corMapStale = true;
        return;
    }
    // Walks a copy, so the map's own scan position stays as it is.
    ScanIter s = elemsCorMap.area;
    s.restart();
    // The walker of a map no mapping has filled yet covers no rows.
    auto progress = [&]() {
        // With y0 = 10, y1 = 20 and cy = 15 this gives 50. The test keeps an area without rows
        // from dividing by zero.
        const double p = s.y1 != s.y0 ? (s.cy - s.y0) / static_cast<double>(s.y1 - s.y0) * 100 : 0.0;
        ElemsProgress->setText(QString::asprintf("%5.2f", p));
    };
    progress();
    bool newRow = false;
    do {
        // The text is renewed once per scan row instead of at every point.
        if (newRow)
            progress();
        // Without element rows there is nothing to correlate, and both maps keep their values.
        if (!elems.isEmpty()) {
            double sd = 0;
            double se = 0;
            double c = 0;
            for (ElemCtrl* row : elems) {
                if (!row->Use->isChecked())
                    continue;
                const double d = row->stdRatio;
                // The row's map is read at the correlation map's own indexes, so the maps have to
                // share one grid.
                const double e = row->ratioMap.valueAt(s.cx, s.cy);
                sd += d * d;
                se += e * e;
                c += d * e;
            }
            // The cosine between the standard and the measured ratios, which depends on the
            // pattern and not on the overall amount. For a standard of 1, 2 and ratios of 2, 4: sd
            // = 5, se = 20, c = 10, so v = 10 / 10 = 1. Ratios of 2, 1 give se = 5, c = 4 and v =
            // 0.8. If either side is all zero or no row is in use, v is 0 and the division is
            // avoided.
            const double v = sd > 0 && se > 0 ? c / std::sqrt(sd * se) : 0.0;
            elemsCorMap.setData(s.cx, s.cy, s.xw, s.yw, v);
            // Points below the threshold are written as 0 instead of being left out, so values
            // from an earlier threshold do not remain. With corTh 0.999, a v of 0.8 becomes 0.
            elemsCorThMap.setData(s.cx, s.cy, s.xw, s.yw, v >= corTh ? v : 0.0);
        }
    } while (s.next(&newRow));
    ElemsProgress->setText(QString::asprintf("%5.2f", 100.0));
    // The images are built once, after all points are written.
    elemsCorMap.genImg();
    elemsCorThMap.genImg();
    emit changedSelection();
}

void Analyzer::setElemsProgress(double perCent) { ElemsProgress->setText(QString::asprintf("%5.2f", perCent)); }

void Analyzer::selectElemsImage(int type)
{
    if (QAbstractButton* b = elemsImgGroup->button(type))
        b->setChecked(true);
    // Checking a radio from code does not raise idClicked, so the change is announced here. A type
    // without a button leaves the choice as it was.
    emit changedSelection();
}

void Analyzer::setElemsDE(double dE)
{
    for (ElemCtrl* row : elems)
        row->PrePostDE->setText(numberText(dE));
}

void Analyzer::setElemNoNeg(QString name, bool f)
{
    // Goes through all rows, so if a name was typed twice both rows are set; elemIndexOf() stops
    // at the first.
    for (ElemCtrl* row : elems)
        if (row->Name->text() == name)
            row->NoNeg->setChecked(f);
}

void Analyzer::setElemThreshold(QString name, double th)
{
    for (ElemCtrl* row : elems)
        if (row->Name->text() == name)
            row->ThDMut->setText(numberText(th));
}

void Analyzer::setElemROI(QString name, double start, double end)
{
    for (ElemCtrl* row : elems) {
        if (row->Name->text() == name) {
            row->ROIs->setText(numberText(start));
            row->ROIe->setText(numberText(end));
        }
    }
}

int Analyzer::elemIndexOf(const QString& nameOrPos) const
{
    // Names are tried first, so a text equal to a row's name is not read as a position.
    for (int i = 0; i < elems.count(); ++i)
        if (elems[i]->Name->text() == nameOrPos)
            return i;
    const int pos = nameOrPos.toInt();
    // With three rows, "2" gives the last row and "3" gives -1.
    return pos >= 0 && pos < elems.count() ? pos : -1;
}

void Analyzer::setElemUse(QString nameOrPos, bool f)
{
    const int i = elemIndexOf(nameOrPos);
    if (i >= 0)
        elems[i]->Use->setChecked(f);
}

void Analyzer::selectShowElem(QString nameOrPos)
{
    const int i = elemIndexOf(nameOrPos);
    if (i >= 0)
        elems[i]->Show->setChecked(true);
    emit changedSelection();
}

void Analyzer::selectTargetElem(QString nameOrPos)
{
    const int i = elemIndexOf(nameOrPos);
    if (i < 0)
        return;
    // The new target reaches the worker with the next request, as elemsConditions() reads the
    // checked radio.
    elems[i]->MainTarget->setChecked(true);
    emit changedSelection();
}
