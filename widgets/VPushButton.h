#ifndef WIDGETS_VPUSHBUTTON_H
#define WIDGETS_VPUSHBUTTON_H

#include <QPushButton>

// A push button whose text reads top to bottom. The hidden textButton holds the text and
// supplies the size hints; the base button takes the clicks and keeps an empty text.
class VPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit VPushButton(QWidget* parent = nullptr);
    VPushButton(const QString& text, QWidget* parent = nullptr);
    ~VPushButton() override;

    // Hides QAbstractButton::setText: the text shown is the embedded button's.
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPushButton* textButton; // owned, never shown
};

#endif
