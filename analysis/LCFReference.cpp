#include "analysis/LCFReference.h"

#include <QCheckBox>
#include <QLineEdit>

LCFReference::LCFReference(QWidget* parent)
    : QFrame(parent)
    , IsVictreen(new QCheckBox(this))
    , DMut(new QLineEdit(this))
    , MidE(new QLineEdit(this))
{
    IsVictreen->setObjectName(QStringLiteral("IsVictreen"));
    IsVictreen->setChecked(true);
    DMut->setObjectName(QStringLiteral("DMut"));
    MidE->setObjectName(QStringLiteral("MidE"));
    shifted = true;
    shift = 0;
    eCorr = 0;
}

void LCFReference::newFile(QString fname)
{
    readFile(fname);
    analyzeIfData(IsVictreen->isChecked());
    DMut->setText(QString::number(jump, 'g', 6));
    MidE->setText(QString::number(e0, 'g', 6));
    emit newFileSelected();
}

void LCFReference::changedUse(bool f) { use = f; }
