#ifndef ORVANE_MAINWINDOW_SELECTDATAFILES_H
#define ORVANE_MAINWINDOW_SELECTDATAFILES_H

#include "ui_SelectDataFiles.h"

#include "widgets/LazyFileDialog.h"

#include <QButtonGroup>
#include <QFrame>
#include <QStringList>

class EOFSetup;

// The strip that chooses the files of one frame stack and steps through the frames loaded from them.
// It loads nothing itself: the main window reads Skip, CutFirst and CutLast, runs the loader and calls
// addFile for every frame that arrives.
class SelectDataFiles : public QFrame, public Ui_SelectDataFiles {
    Q_OBJECT

public:
    explicit SelectDataFiles(QWidget* parent = nullptr);
    ~SelectDataFiles() override;

    // Lists the frame and returns its energy in eV; i is the file's position in the list it was chosen from.
    double addFile(const QString& name, int i);

    LazyFileDialog dialog; // made when first shown; released with the panel
    EOFSetup* eofSetup; // top-level, released with the panel

signals:
    void filesSelected(const QStringList& files, bool newFile);
    void clear();
    // Only while ShowLatest is checked; -1 when the list has just been emptied.
    void currentIndexChanged(int idx);

public slots:
    void clearFiles();
    void prev();
    void next();
    void select(int idx);

    void setSkip(int skip);
    void setCutF(int cutF);
    void setCutL(int cutL);
    void setShowLatest(bool f);
    void setEngByName(bool f);
    void setEngByCalc(bool f);
    void setEngCalcStart(double v);
    void setEngCalcDelta(double v);
    void setEngCalcEnd(double v);
    void setEngCalcNum(int n);
    void setEvenInEng(bool f);
    void setEvenInDeg(bool f);
    void setDispUnit(int idx);
    void setEngByNameRegExp(const QString& pattern);
    void setEngByNameFactor(double factor);
    // False when fname names a file that cannot be opened; an empty name only clears the path.
    bool setEngByRef(const QString& fname);

private slots:
    void newImageSelected(int i);
    void emitFilesSelected(const QStringList& files);

private:
    void updateCount();

    QButtonGroup newOrAdd;
};

#endif
