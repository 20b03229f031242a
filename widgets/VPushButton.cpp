/*
 * Draws a push button with its text turned a quarter clockwise, taking text and size hints from a
 * second button and swapping the hints' width and height.
 */
#include "widgets/VPushButton.h"

#include <QPainter>

VPushButton::VPushButton(QWidget* parent)
    : QPushButton(parent)
    , textButton(new QPushButton())
{
    QPushButton::setText(QString());
}

VPushButton::VPushButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
    , textButton(new QPushButton())
{
}

VPushButton::~VPushButton() { delete textButton; }

void VPushButton::setText(const QString& text) { textButton->setText(text); }

QSize VPushButton::sizeHint() const { return textButton->sizeHint().transposed(); }

QSize VPushButton::minimumSizeHint() const { return textButton->minimumSizeHint().transposed(); }

void VPushButton::paintEvent(QPaintEvent* e)
{
    QPushButton::paintEvent(e);
    QPainter p(this);
    p.setPen(Qt::black);
    p.rotate(90);
    // After the turn, (x, y) lands at (-y, x). For a 30 by 100 widget the box starts at (0, -30),
    // which lands on the top right corner (30, 0).
    p.drawText(QRect(0, -width(), height(), width()), Qt::AlignCenter, textButton->text());
}
