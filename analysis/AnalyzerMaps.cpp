// The analysis panel's choice of the result map the main window shows, and the display scales
// of all its maps.
#include "analysis/Analyzer.h"

#include "analysis/ElemCtrl.h"
#include "analysis/LCFReference.h"

#include <QButtonGroup>

// Returns a pointer into the panel or one of its rows, or null when the present choice has no map.
// A pointer to an element row's map ends with that row, so it has to be fetched again at
// changedSelection(), which newElems() emits before the old rows are deleted.
Analyzed2DRes* Analyzer::currentResultMap()
{
    const int n = lcfRefs.count();
    if (DoMLCFA->isChecked()) {
        const int b = refSelGroup->checkedId();
        // The group also holds the three residual-absorption radios, with ids from n on; in this
        // mode they select no row.
        if (b >= 0 && b < n)
            return lcfRefs[b]->maps.value(imageType(), nullptr);
        return nullptr;
    }
    if (DoRAA->isChecked()) {
        const int c = refSelGroup->checkedId();
        // With four rows, ids 4, 5 and 6 stand for these maps; a row's own radio gives null.
        Analyzed2DRes* m = c == n ? &raDMutMap : c == n + 1 ? &raRestMap : c == n + 2 ? &raRatioMap : nullptr;
        return m && m->imageValid ? m : nullptr;
    }
    if (DoElemA->isChecked()) {
        // Type 4 is a row's map 2, for example. Types 2 and 3 return before the table is read, so
        // -1 does not reach map().
        static const int rowKinds[] = { 0, 1, -1, -1, 2, 3, 4, 5, 6 }; // per map type; -1: a correlation map
        const int type = elemsImgGroup ? elemsImgGroup->checkedId() : -1;
        if (type == 2)
            return &elemsCorMap;
        if (type == 3)
            return &elemsCorThMap;
        if (type < 0 || type > 8 || !showGroup)
            return nullptr;
        const int row = showGroup->checkedId();
        return row >= 0 && row < elems.count() ? elems[row]->map(rowKinds[type]) : nullptr;
    }
    return nullptr;
}

int Analyzer::imageType() const { return SelRatio->isChecked() ? 1 : 0; }

void Analyzer::setImageType(int t)
{
    // No signal is sent from here: a change of SelRatio raises toggled, which leads to
    // changedSelection().
    if (t == 0)
        SelDMut->setChecked(true);
    else if (t == 1)
        SelRatio->setChecked(true);
}

void Analyzer::selectImage(int id)
{
    if (QAbstractButton* b = refSelGroup->button(id))
        b->setChecked(true);
    // Needed because setChecked() does not raise idClicked.
    emit changedSelection();
}

void Analyzer::selectedNewRef(int) { emit changedSelection(); }

void Analyzer::selectedImgChanged(bool) { emit changedSelection(); }

// Works through the box's toggled signal, so setting the state it already has rescales nothing.
void Analyzer::setFixedScale(bool f) { FixedScale->setChecked(f); }

void Analyzer::setDMutScaleMax(double max)
{
    DMutScaleMax->setText(QString::number(max, 'g', 6));
    // setText() does not raise editingFinished, so the new limit is applied by this call.
    scaleChanged();
}

void Analyzer::setDMutScaleMin(double min)
{
    DMutScaleMin->setText(QString::number(min, 'g', 6));
    scaleChanged();
}

void Analyzer::setRatioScaleMax(double max)
{
    RatioScaleMax->setText(QString::number(max, 'g', 6));
    scaleChanged();
}

void Analyzer::setRatioScaleMin(double min)
{
    RatioScaleMin->setText(QString::number(min, 'g', 6));
    scaleChanged();
}

// The second argument is ignored when the first is false, so each map keeps its own fixedScale
// flag.
void Analyzer::scaleChanged() { applyScales(false, false); }

void Analyzer::scalePolicyChanged(bool f) { applyScales(true, f); }

void Analyzer::applyScales(bool setPolicy, bool f)
{
    const double dMin = DMutScaleMin->text().toDouble();
    const double dMax = DMutScaleMax->text().toDouble();
    const double rMin = RatioScaleMin->text().toDouble();
    const double rMax = RatioScaleMax->text().toDouble();
    auto apply = [&](Analyzed2DRes* m, double lo, double hi) {
        // The flag is set before setScale(), which rebuilds the image and so already sees it.
        if (setPolicy)
            m->fixedScale = f;
        m->setScale(lo, hi); // fixed range, image and colour bar
    };
    for (LCFReference* row : lcfRefs) {
        apply(row->maps[0], dMin, dMax);
        apply(row->maps[1], rMin, rMax);
    }
    apply(&raDMutMap, dMin, dMax);
    apply(&raRestMap, dMin, dMax);
    apply(&raRatioMap, rMin, rMax);
    // All kinds of an element row's maps take the dMin to dMax range. The two correlation maps are
    // not touched.
    for (ElemCtrl* row : elems)
        for (int k = 0; k < ElemsResult::kinds; ++k)
            apply(row->map(k), dMin, dMax);
    // Sent once, after all maps have their new range.
    emit changedSelection();
}
