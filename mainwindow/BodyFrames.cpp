// Frame stacks: loading, selection, display modes and the colour-bar handlers.
#include "mainwindow/Body.h"

#include "analysis/Analyzer.h"
#include "core/TiffData.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/Kurvex.h"

#include <QDebug>

#include <utility>

namespace {

// Panel fields hold numbers as text; text that is no number reads 0.
int fieldInt(const QLineEdit* edit) { return edit->text().toInt(); }

struct LoadRange {
    int skip;
    int cutFirst;
    int cutLast;
};

LoadRange loadRangeOf(const SelectDataFiles* panel)
{
    LoadRange r { fieldInt(panel->Skip), fieldInt(panel->CutFirst), fieldInt(panel->CutLast) };
    if (r.skip <= 0)
        r.skip = 1;
    if (r.cutFirst < 0)
        r.cutFirst = 0;
    if (r.cutLast < 0)
        r.cutLast = 0;
    return r;
}

// The loader finishes requests in the order they were sent, so the oldest entry is this load's.
// An unexpected finish (no request outstanding) counts as a panel load, which answers nobody.
Completion takeOldestRequest(QQueue<Completion>& requests) { return requests.isEmpty() ? Completion() : requests.dequeue(); }

// A load that could not read some of its files has failed, as a failed save has.
Completion::End loadEnd(int failures) { return failures > 0 ? Completion::End::Failed : Completion::End::Done; }

} // namespace

bool Body::showingI1() const { return ShowData->isChecked(); }

SelectDataFiles* Body::activePanel() const { return showingI1() ? SelectI1Files : SelectI0Files; }

const QVector<TiffData*>& Body::activeFrames() const { return showingI1() ? i1Frames : i0Frames; }

TiffData* Body::currentActiveFrame() const
{
    const QVector<TiffData*>& frames = activeFrames();
    const int i = activePanel()->Selected->currentIndex();
    return (i >= 0 && i < frames.count()) ? frames[i] : nullptr;
}

Analyzed2DRes* Body::currentResultMap() const { return analyzer ? analyzer->currentResultMap() : nullptr; }

void Body::readI1Files(QStringList files, bool newFile, Completion done)
{
    if (refuseWhileAreaRuns("load")) {
        done.fire(Completion::End::Refused);
        return;
    }
    if (newFile) {
        clearI1Files();
        spectrumPlot->autoX = true;
    }
    const LoadRange r = loadRangeOf(SelectI1Files);
    i1LoadRequests.enqueue(done);
    emit loadI1Files(files, r.skip, r.cutFirst, r.cutLast);
}

void Body::readI0Files(QStringList files, bool newFile, Completion done)
{
    if (refuseWhileAreaRuns("load")) {
        done.fire(Completion::End::Refused);
        return;
    }
    if (newFile)
        clearI0Files();
    const LoadRange r = loadRangeOf(SelectI0Files);
    i0LoadRequests.enqueue(done);
    emit loadI0Files(files, r.skip, r.cutFirst, r.cutLast);
}

bool Body::takeFrame(TiffData* frame, int fNo, SelectDataFiles* panel, QVector<TiffData*>& frames, const QQueue<Completion>& requests)
{
    if (!frame)
        return false;
    if (shuttingDown) {
        delete frame;
        return false;
    }
    frame->colorBar = CBar;
    frame->energy = panel->addFile(frame->fileName, fNo);
    frames.append(frame);
    // While a load runs with Show Latest off, the display is brought up to date at its end.
    return requests.isEmpty() || panel->ShowLatest->isChecked();
}

void Body::loadedI1(TiffData* frame, int fNo)
{
    if (takeFrame(frame, fNo, SelectI1Files, i1Frames, i1LoadRequests))
        refreshAfterI1Frame();
}

void Body::loadedI0(TiffData* frame, int fNo)
{
    if (takeFrame(frame, fNo, SelectI0Files, i0Frames, i0LoadRequests))
        followFrames(i0LoadRequests);
}

void Body::followFrames(const QQueue<Completion>& requests)
{
    if (requests.isEmpty()) {
        showXafsSpectrum();
        return;
    }
    if (cursorSpectrumQueued)
        return;
    cursorSpectrumQueued = true;
    // Queued behind the frames already waiting; dropped with the window.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (cursorSpectrumQueued && !shuttingDown)
                showXafsSpectrum();
        },
        Qt::QueuedConnection);
}

void Body::refreshAfterI1Frame()
{
    if (i1Frames.isEmpty())
        return;
    imgWidth = static_cast<int>(i1Frames.first()->width);
    imgHeight = static_cast<int>(i1Frames.first()->height);
    followFrames(i1LoadRequests);
    const int last = i1Frames.count() - 1;
    SeekBar->setMaximum(last);
    // The selector designates the newest frame before it is shown, so a shift that the
    // alignment panel stores during the hand-over lands on the frame it was found for.
    SelectI1Files->Selected->setCurrentIndex(last);
    if (SelectI1Files->ShowLatest->isChecked())
        showData(last);
}

void Body::finishedLoadI1Files()
{
    if (shuttingDown)
        return;
    const Completion done = takeOldestRequest(i1LoadRequests);
    const int failures = std::exchange(i1LoadFailures, 0);
    refreshAfterI1Frame();
    spectrumPlot->autoX = false;
    analyzer->analysisPlot->autoX = false;
    done.fire(loadEnd(failures));
}

void Body::finishedLoadI0Files()
{
    if (shuttingDown)
        return;
    const Completion done = takeOldestRequest(i0LoadRequests);
    const int failures = std::exchange(i0LoadFailures, 0);
    showXafsSpectrum();
    done.fire(loadEnd(failures));
}

// The alignment panel keeps its source while Edge Detect is off; a frame about to go must not stay
// there, or a later frame at the same address would take a shift found for this one.
void Body::forgetProcSource(const QVector<TiffData*>& frames)
{
    if (frames.contains(imgProc.sourceFrame))
        imgProc.sourceFrame = nullptr;
}

bool Body::clearI1Files()
{
    if (refuseWhileAreaRuns("clear"))
        return false;
    dispA->setData(nullptr);
    dispA->overlayer = nullptr;
    SelectI1Files->clearFiles();
    imgProc.setData(nullptr);
    forgetProcSource(i1Frames);
    shownImages.forget(i1Frames);
    deleteTiffDataList(i1Frames);
    return true;
}

bool Body::clearI0Files()
{
    if (refuseWhileAreaRuns("clear"))
        return false;
    // The display forgets whatever it shows, an I1 frame too.
    dispA->setData(nullptr);
    dispA->overlayer = nullptr;
    SelectI0Files->clearFiles();
    forgetProcSource(i0Frames);
    shownImages.forget(i0Frames);
    deleteTiffDataList(i0Frames);
    return true;
}

void Body::showData(int no)
{
    SeekBar->setValue(no);
    const QVector<TiffData*>& frames = activeFrames();
    if (no < 0 || no >= frames.count())
        return;
    dispA->setData(frames[no]);
    shownImages.shown(frames[no]);
    dispA->update();
    imgProc.setData(frames[no]);
    // The marker names the frame on show, also when it is not the panel's entry ("seek_image").
    spectrumPlot->markerE = frames[no]->energy;
    spectrumPlot->update();
}

void Body::seekImage(int imgNo) { showData(imgNo); }

void Body::selectedDataI0(bool) { showData(activePanel()->Selected->currentIndex()); }

void Body::prev() { activePanel()->prev(); }

void Body::next() { activePanel()->next(); }

void Body::sliderMoved(int idx)
{
    activePanel()->select(idx);
    const QVector<TiffData*>& frames = activeFrames();
    if (idx < 0 || idx >= frames.count())
        return;
    spectrumPlot->markerE = frames[idx]->energy;
    spectrumPlot->update();
}

bool Body::regenerateShownMap()
{
    if (ShowShiftMap->isChecked()) {
        if (eShiftMap.imageValid)
            eShiftMap.genImg();
        return true;
    }
    if (ShowResAnalysis->isChecked()) {
        if (Analyzed2DRes* m = currentResultMap())
            m->genImg();
        return true;
    }
    return false;
}

void Body::cBarUpdating()
{
    if (!regenerateShownMap()) {
        if (TiffData* frame = currentActiveFrame()) {
            frame->makeImage();
            if (frame != dispA->tiffData)
                shownImages.held(frame);
        }
    }
    dispA->update();
}

void Body::cBarUpdated()
{
    // Only frames that hold an image are recoloured; the others are built with the bar as it is
    // when they are shown.
    if (!regenerateShownMap() && currentActiveFrame()) {
        for (TiffData* frame : activeFrames())
            if (frame->image != nullptr)
                frame->makeImage();
    }
    dispA->update();
}

void Body::showShiftMap(bool)
{
    if (!eShiftMap.imageValid)
        return;
    dispA->showOverlayer = ShowShiftMap->isChecked() || ShowResAnalysis->isChecked();
    dispA->overlayer = &eShiftMap;
    dispA->update();
}

void Body::showResAnalysis(bool)
{
    dispA->overlayer = currentResultMap();
    dispA->showOverlayer = ShowShiftMap->isChecked() || ShowResAnalysis->isChecked();
    dispA->update();
}

void Body::selectedNewRef() { showResAnalysis(true); }

// "NES" on the same page belongs to the calibration and is connected there.
void Body::setupMapButtons()
{
    connect(DeGlitch, &QPushButton::clicked, this, &Body::deglitch);
    connect(ShowProcImg, &QCheckBox::toggled, this, &Body::showProcImg);
}

void Body::showProcImg(bool f)
{
    Analyzed2DRes* m = currentResultMap();
    if (!m)
        return;
    m->showProc = f;
    m->genImg();
    update();
}

void Body::deglitch()
{
    Analyzed2DRes* m = currentResultMap();
    if (!m)
        return;
    m->setDeglitchConds(DeGlitchFactor->text().toDouble(), DeGlitchRatio->text().toDouble());
    m->showProc = true;
    m->genImg();
    m->deglitch();
    update();
}

void Body::showAnalyzedVals()
{
    Analyzed2DRes* m = currentResultMap();
    if (!m)
        return;
    qDebug() << "vals of " << m->name;
    const int w = m->area.W;
    const int h = m->area.H;
    if (!m->data)
        return;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const int i = x + w * y;
            const double proc = m->proc ? m->proc[i] : 0.0;
            qDebug() << QString::asprintf("%4d %4d %15.6f %15.6f", x, y, m->data[i], proc);
        }
    }
}
