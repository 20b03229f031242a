#include "analysis/ElemCtrl.h"

#include <QLineEdit>

ElemCtrl::ElemCtrl(QWidget* parent)
    : QFrame(parent)
    , Name(new QLineEdit(this))
{
    setObjectName(QStringLiteral("ElemCtrl"));
    Name->setObjectName(QStringLiteral("Name"));
    Name->setText(QStringLiteral("H"));
    Name->setReadOnly(true);
    Name->setAlignment(Qt::AlignCenter);
}
