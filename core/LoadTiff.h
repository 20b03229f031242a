#ifndef CORE_LOADTIFF_H
#define CORE_LOADTIFF_H

#include <QObject>
#include <QStringList>

class TiffData;

// Worker that reads a list of frame files in its own thread and hands every frame over as soon as
// it has been read. Driven only by queued calls of loadTiffs.
class LoadTiff : public QObject {
    Q_OBJECT
public:
    LoadTiff();

signals:
    // The frame read from files[fNo]; the receiver owns data from here on.
    void loaded(TiffData* data, int fNo);
    // files[fNo] could not be read; sent before the request's finishLoadFiles().
    void loadFailed(QString fileName, int fNo);
    // Ends every request, also one that read nothing.
    void finishLoadFiles();

public slots:
    // Reads files cutFirst, cutFirst + skip, ... below files.count() - cutLast.
    // skip below 1 counts as 1 and negative cuts as 0.
    void loadTiffs(QStringList files, int skip, int cutFirst, int cutLast);

private:
    bool busy = false; // loader thread only
};

#endif
