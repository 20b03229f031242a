#ifndef CORE_ANALYZED2DRES_H
#define CORE_ANALYZED2DRES_H

#include "core/ScanIter.h"

#include <QObject>
#include <QString>

class QFileInfo;
class QImage;

// One result over the full image grid (one double a pixel), filled block by block along a walker,
// with a processed copy for deglitching, value ranges, a fixed display scale, an 8-bit display
// image through the main colour bar and 16-bit or text export. GUI thread only.
class Analyzed2DRes : public QObject {
    Q_OBJECT
public:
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
    double* data = nullptr; // owned, W x H row after row
    double dataMin = 1e300;
    double dataMax = -1e300;
    double fixedMin = 1e300;
    double fixedMax = -1e300;
    bool fixedScale = false;
    int imageFormat = 24; // taken from the colour bar's mode when the image is built
    int savedCount = 0;
    double procMin = 0;
    double procMax = 1.0;
    double* proc = nullptr; // owned, W x H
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
    void releaseImage();
    // Widens the processed range by a and fills the current block of proc with it.
    void storeProcessed(const ScanIter& s, double a);
    long long pixelCount() const;
};

// Writes the data value at every block centre of the map's area: X Y value lines, or one line
// of values per row of blocks; separated by "," or " ". The file is replaced only when written whole:
// false, after the debug line "Can't open" or "Can't write" with its path, leaves it as it was.
bool writeAnalyzed2DResText(Analyzed2DRes* map, const QFileInfo& file, bool commaSeparated, bool xyList);

#endif
