#ifndef CORE_IMAGEBUFFER_H
#define CORE_IMAGEBUFFER_H

#include <QImage>

// Image buffers for the colour modes of core/ColorTables.h: rows of bytesPerLine bytes,
// a multiple of 4 as QImage requires of a buffer handed to it.

int roundUp4(int n);
int bytesPerPixel(int mode);
int bytesPerLine(int mode, int width);

// Zero-filled, owned by the caller (delete[]); null when the size is zero or less, or
// would not fit an int.
unsigned char* newImageBuffer(int mode, int width, int height);

// A QImage over the caller's buffer, not owning it: delete the image before the buffer.
// Null for a mode other than 13 and 24.
QImage* newQImage(int mode, unsigned char* data, int width, int height);

#endif
