/*
 * Builds the form and passes its button's click on as startCollectQInfo().
 */
#include "analysis/Analyzer2.h"

#include <QPushButton>

Analyzer2::Analyzer2(QWidget* parent)
    : QFrame(parent)
{
    setupUi(this);
    connect(CollectQInfo, &QPushButton::clicked, this, &Analyzer2::startCollectQInfo);
}
