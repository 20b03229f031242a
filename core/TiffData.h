#ifndef CORE_TIFFDATA_H
#define CORE_TIFFDATA_H

#include <QMetaType>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <cfloat>

class ColorScale;
class QFile;
class QImage;

// One detector frame of an I0 or I1 stack: its samples as read, value range, energy, the pixel
// shift of the image alignment and its display image. Always handled through a pointer.
class TiffData {
public:
    // Sample type codes of the row arrays.
    enum PixelType : int {
        TiffU16 = 0, // rows released by libtiff (_TIFFfree), a sample block by FrameBlocks
        ImU16 = 1,
        ImU32 = 2,
        KvdaFloat = 3,
        NoSamples = 4,
    };

    TiffData() = default;
    ~TiffData();
    TiffData(const TiffData&) = delete;
    TiffData& operator=(const TiffData&) = delete;

    // Releases the rows and the display image; size, range and the other fields stay.
    void clear();

    // Reads the frame from a 16-bit TIFF, "IM" or KVDA text file, told apart by the first bytes.
    // On false the frame is left as it was (a new frame keeps no rows).
    bool load(const QString& fileName);

    // The sample shown at display position (x, y): the stored sample (x - shiftX, y - shiftY),
    // 0 outside the frame.
    double sampleAt(int x, int y) const;
    // Sum of sampleAt over x - |dx| .. x + |dx|, y - |dy| .. y + |dy|; outside positions add 0.
    double windowSum(int x, int y, int dx, int dy) const;

    // (Re)builds displayBuffer and image through the main colour bar, in the bar's colour mode.
    void makeImage();
    // Releases the display image and its buffer; the next makeImage builds them again.
    void dropImage();
    // Shows min and max on colorBar's end labels.
    void applyColorScale();

    // The largest frame a reader accepts: a side of at most 65535 and at most 2^28 samples.
    static bool sizeAcceptable(long long w, long long h);

    int imageFormat = 24; // QImage format of the display image, taken from the bar when built
    QString fileName;
    qint16 bytesPerPixel = 2; // sample size an "IM" file declares
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int scanlineSize = 0; // bytes per TIFF scanline; 0 for the other formats
    double min = DBL_MAX;
    double max = DBL_MIN; // smallest positive normal: an all-zero frame keeps it
    QVector<void*> rows; // height arrays of width samples of pixelType; owned unless sampleBlock is set
    // One allocation holding every row, rows pointing into it (the TIFF and KVDA readers make one);
    // owned. Rows set up one by one leave it null and are each released on their own.
    void* sampleBlock = nullptr;
    double energy = 0; // eV; set by the main window on arrival
    ColorScale* colorBar = nullptr; // not owned
    uchar* displayBuffer = nullptr; // owned; exists exactly when image does
    QImage* image = nullptr; // owned; over displayBuffer
    int shiftX = 0;
    int shiftY = 0;
    int pixelType = NoSamples;

private:
    struct Rows;
    bool readTiff(const QString& name, quint64 fileBytes);
    bool readImg(QFile& file, const QString& name);
    bool readKvda(const QString& name);
    // Takes over freshly read rows on success; the previous content is released first.
    void adopt(Rows& r, const QString& name);
    static void releaseRows(QVector<void*>& list, void*& block, int type);
};

// The window sum of a stack of I0 frames (ascending energy) at energy e, interpolated linearly
// between the two frames around e and extrapolated from the end frames; 1.0 for an empty stack.
double interpolateWindowSum(const QVector<TiffData*>& frames, double e, int x, int y, int dx, int dy);

// The two frames that interpolateWindowSum interpolates between at energy e: the end pairs outside
// the list, else a bisection, so an unsorted list always picks the same pair for e. Needs at least
// two frames; a null frame reads energy 0.
struct I0Bracket {
    int lo;
    int hi;
};
I0Bracket i0BracketAt(const QVector<TiffData*>& frames, double e);

// Deletes every frame of the list and empties it.
void deleteTiffDataList(QVector<TiffData*>& frames);

// The loader hands frames over through queued connections.
Q_DECLARE_METATYPE(TiffData*)

#endif
