#ifndef ANALYSIS_AELEMSCONDS_H
#define ANALYSIS_AELEMSCONDS_H

// The five background values of the element analysis: reported in place of computed values
// where an element's edge is too weak. Only its form; the panel copies the numbers into every
// element request.

#include "ui_AElemsConds.h"

#include <QFrame>

class AElemsConds : public QFrame, public Ui_AElemsConds {
    Q_OBJECT
public:
    explicit AElemsConds(QWidget* parent = nullptr);
};

#endif
