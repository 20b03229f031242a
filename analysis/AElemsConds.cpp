/*
 * Builds the form's widgets into the frame and adds no behaviour.
 */
#include "analysis/AElemsConds.h"

AElemsConds::AElemsConds(QWidget* parent)
    : QFrame(parent)
{
    setupUi(this);
}
