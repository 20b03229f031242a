/*
 * Builds one element row: names its result maps, hands them out by kind number and keeps the
 * standard ratio in step with its field.
 */
#include "analysis/ElemCtrl.h"

ElemCtrl::ElemCtrl(QWidget* parent)
    : QFrame(parent)
    , dmutMap(QStringLiteral("Elem Ctrl 0"))
    , ratioMap(QStringLiteral("Elem Ctrl N"))
    , muAboveMap(QStringLiteral("Elem Ctrl MP"))
    , muBelowMap(QStringLiteral("Elem Ctrl MM"))
    , edgeShiftMap(QStringLiteral("Elem Ctrl DE"))
    , roiMap(QStringLiteral("Elem Ctrl ROI"))
    , nroiMap(QStringLiteral("Elem Ctrl NROI"))
{
    setupUi(this);
    connect(StdRatio, &QLineEdit::editingFinished, this, &ElemCtrl::newStdRatio);
}

ElemCtrl::~ElemCtrl() = default;

// The array's order must match the element results', since callers store kind k through map(k).
Analyzed2DRes* ElemCtrl::map(int kind)
{
    Analyzed2DRes* const maps[ElemsResult::kinds] = { &dmutMap, &ratioMap, &muAboveMap, &muBelowMap, &edgeShiftMap, &roiMap, &nroiMap };
    return kind >= 0 && kind < ElemsResult::kinds ? maps[kind] : nullptr;
}

void ElemCtrl::newStdRatio()
{
    // Text that is no number reads as 0, which the field then shows.
    stdRatio = StdRatio->text().toDouble();
    StdRatio->setText(QString::number(stdRatio, 'g', 6));
}
