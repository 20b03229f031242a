/*
 * Draws a label's text turned a quarter clockwise, with the size hints transposed to match.
 */
#include "widgets/VLabel.h"

#include <QPainter>

VLabel::VLabel(QWidget* parent)
    : QLabel(parent)
{
}

VLabel::VLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

QSize VLabel::sizeHint() const { return QLabel::sizeHint().transposed(); }

QSize VLabel::minimumSizeHint() const { return QLabel::minimumSizeHint().transposed(); }

void VLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::black);
    p.rotate(90);
    // After the rotation x runs down and y runs left, so the widget lies at negative y: 20x100
    // gives QRect(0, -20, 100, 20).
    p.drawText(QRect(0, -width(), height(), width()), Qt::AlignCenter, text());
}
