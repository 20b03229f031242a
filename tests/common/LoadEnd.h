#ifndef TESTS_COMMON_LOADEND_H
#define TESTS_COMMON_LOADEND_H

#include <QObject>

class LoadTiff;

// Re-emits a loader's end of a list in the GUI thread, after the window has handled it (both are
// queued from the same emission, the window's connection first).
class LoadEnd : public QObject {
    Q_OBJECT
public:
    explicit LoadEnd(LoadTiff* loader);
signals:
    void done();
};

#endif
