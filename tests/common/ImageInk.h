#ifndef TESTS_COMMON_IMAGEINK_H
#define TESTS_COMMON_IMAGEINK_H

// Where a widget or painter test drew: the box around the pixels darker than a grey level.

#include <QImage>
#include <QRect>

inline QRect inkBox(const QImage& img, int threshold = 128)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < threshold)
                box |= QRect(x, y, 1, 1);
    return box;
}

#endif
