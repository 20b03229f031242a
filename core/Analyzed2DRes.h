#ifndef CORE_ANALYZED2DRES_H
#define CORE_ANALYZED2DRES_H

#include "core/ColorMapping.h"
#include "core/ScanIter.h"

#include <QObject>
#include <QString>

#include <memory>

class QFileInfo;
class QImage;

// One result over the full image grid (one double a pixel), filled block by block along a walker,
// with a processed copy for deglitching, value ranges, a fixed display scale, an 8-bit display
// image through the main colour bar and 16-bit or text export. GUI thread only, but for buildImg.
class Analyzed2DRes : public QObject {
    Q_OBJECT
public:
    // What a display image is drawn with: the bar's mode, the range and the array shown.
    struct ImageKey {
        int format = 24;
        double lo = 0;
        double hi = 0;
        bool proc = false;
        bool operator==(const ImageKey& o) const { return format == o.format && lo == o.lo && hi == o.hi && proc == o.proc; }
    };
    // A display image made apart from the map, for installImg.
    struct BuiltImage {
        ImageKey key;
        int w = 0;
        int h = 0;
        std::unique_ptr<unsigned char[]> buffer;
        std::unique_ptr<QImage> image; // over buffer
    };

    explicit Analyzed2DRes(const QString& name);
    ~Analyzed2DRes() override;
    Analyzed2DRes(const Analyzed2DRes&) = delete;
    Analyzed2DRes& operator=(const Analyzed2DRes&) = delete;

    // Makes the map W x H zeros of the walker's grid and takes the walker as its area.
    void resetArea(const ScanIter& s);
    // The value at pixel (x, y); 0 outside the grid or without data.
    double valueAt(int x, int y) const;
    double procValueAt(int x, int y) const;

    int resultNo = -1;
    QString name;
    ScanIter area; // its W and H are the map's size
    bool imageValid = false;
    QImage* image = nullptr; // owned, over imageBuffer
    uchar* imageBuffer = nullptr; // owned
    double* data = nullptr; // owned (malloc), W x H row after row
    double dataMin = 1e300;
    double dataMax = -1e300;
    double fixedMin = 1e300;
    double fixedMax = -1e300;
    bool fixedScale = false;
    int imageFormat = 24; // taken from the colour bar's mode when the image is built
    int savedCount = 0;
    double procMin = 0;
    double procMax = 1.0;
    double* proc = nullptr; // owned (malloc), W x H
    double deglitchFactor = 2.0;
    double deglitchRatio = 0.9;
    bool showProc = false;
    // Counts resetArea calls (clear included), so that a holder can tell whether the values are still
    // those it wrote after its own reset.
    quint64 resets = 0;
    // A NaN or infinity has been written into data / proc since the last reset: only then does the
    // display image look for them (they are drawn at the bottom of the range).
    bool dataNonFinite = false;
    bool procNonFinite = false;

    // What the display image would be drawn with now.
    ImageKey currentKey() const;
    // The image of key through colours (none: all zeros), made without touching the map: callable
    // on any thread while the window's thread only reads the map. genImg is
    // installImg(buildImg(currentKey(), the main colour bar)).
    BuiltImage buildImg(const ImageKey& key, const ColorMapping* colours) const;
    // Takes built in as the display image when it was drawn with the map's present key and size;
    // otherwise rebuilds the image here.
    void installImg(BuiltImage built);
    // Brings the display image up to date with at most maxRows rows coloured: while the key is
    // that of the image, only the rows setData has written since (a changed key recolours all).
    // True once it is up to date; the end result is byte for byte that of genImg.
    bool refreshImg(int maxRows);

public slots:
    void clear();
    void setNo(int no);
    int no();
    void setData(int ix, int iy, int xw, int yw, double t);
    void genImg();
    QImage* img();
    // A new array (released by the caller with delete[]) of 16-bit samples of the shown array, or null.
    quint16* tiffDataForSave(bool fixedScale, double scaleMin, double scaleMax, bool asAnalyzed);
    void deglitch();
    void setDeglitchConds(double f, double r);
    void selectProcImg(bool f);
    void deglitch2(double limit);
    void copyProc2Data();
    void setFixedScale(bool f);
    // A limit that is NaN or infinite is refused (debug line): that limit keeps its previous value.
    void setScale(double min, double max);
    // Writes the range the map's image is drawn with into the main colour bar and redraws the bar.
    void updateColorBar();

private:
    // Colours rows [y0, y1) of the array key shows into buffer; the row above y0, if any, must
    // already hold its colours.
    void colourRows(const ImageKey& key, const ColorMapping* colours, unsigned char* buffer, int y0, int y1) const;
    void releaseImage();
    // The display image's key and the rows [staleFrom, staleTo) written since it was coloured.
    ImageKey imageKey;
    int staleFrom = 0;
    int staleTo = 0;
    // Data rows from here down hold the zeros of the reset: refreshImg draws them without reading
    // them, so that fresh pages of a map being filled are first touched by its own writes.
    int zeroFrom = 0;
    // Widens the processed range by a and fills the current block of proc with it.
    void storeProcessed(const ScanIter& s, double a);
    long long pixelCount() const;
};

// Writes the data value at every block centre of the map's area: X Y value lines, or one line
// of values per row of blocks; separated by "," or " ". The file is replaced only when written whole:
// false, after the debug line "Can't open" or "Can't write" with its path, leaves it as it was.
bool writeAnalyzed2DResText(Analyzed2DRes* map, const QFileInfo& file, bool commaSeparated, bool xyList);

#endif
