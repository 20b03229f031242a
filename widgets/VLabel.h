#ifndef WIDGETS_VLABEL_H
#define WIDGETS_VLABEL_H

#include <QLabel>

// A label whose text reads top to bottom; the label's own painting (frame included) is
// replaced.
class VLabel : public QLabel {
    Q_OBJECT
public:
    explicit VLabel(QWidget* parent = nullptr);
    VLabel(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
};

#endif
