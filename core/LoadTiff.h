#ifndef CORE_LOADTIFF_H
#define CORE_LOADTIFF_H

#include <QObject>
#include <QStringList>

#include <atomic>

class TiffData;

// Worker that reads a list of frame files in its own thread and hands every frame over as soon as
// it has been read. Driven only by queued calls of loadTiffs.
class LoadTiff : public QObject {
    Q_OBJECT
public:
    LoadTiff();

    // Any thread: the first `requests` requests this loader was sent hand over no further frame
    // (the one being read stops after the frame in hand); each still ends with finishLoadFiles().
    void abandon(int requests);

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
    int started = 0; // requests begun, counted from 1; loader thread only
    std::atomic<int> abandonedThrough { 0 };
};

#endif
