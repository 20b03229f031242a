// Frame stacks: loading, selection, display modes and the colour-bar handlers.
#include "mainwindow/Body.h"

#include "analysis/Analyzer.h"
#include "core/TiffData.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/Kurvex.h"

#include <QDebug>

#include <algorithm>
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

bool Body::requestLoad(FrameStack& stack, SelectDataFiles* panel, const QStringList& files, bool newFile, const Completion& done)
{
    if (refuseWhileAreaRuns("load")) {
        done.fire(Completion::End::Refused);
        return false;
    }
    if (newFile)
        clearStack(stack, panel);
    const LoadRange r = loadRangeOf(panel);
    // A "New" list replaces whatever the stack's loader still reads or has queued.
    stack.requestLoad(done, newFile);
    if (&stack == &i1Side)
        emit loadI1Files(files, r.skip, r.cutFirst, r.cutLast);
    else
        emit loadI0Files(files, r.skip, r.cutFirst, r.cutLast);
    return true;
}

void Body::readI1Files(QStringList files, bool newFile, Completion done)
{
    if (requestLoad(i1Side, SelectI1Files, files, newFile, done) && newFile)
        spectrumPlot->autoX = true;
}

void Body::readI0Files(QStringList files, bool newFile, Completion done) { requestLoad(i0Side, SelectI0Files, files, newFile, done); }

bool Body::takeFrame(TiffData* frame, int fNo, SelectDataFiles* panel, FrameStack& stack)
{
    if (!frame)
        return false;
    if (shuttingDown) {
        delete frame;
        return false;
    }
    if (!stack.take(frame))
        return false;
    frame->colorBar = CBar;
    frame->energy = panel->addFile(frame->fileName, fNo);
    // While a load runs with Show Latest off, the display is brought up to date at its end.
    return !stack.isLoading() || panel->ShowLatest->isChecked();
}

void Body::adoptFrame(bool isI1, TiffData* frame)
{
    (isI1 ? i1Side : i0Side).adopt(frame);
    if (isI1 && i1Frames.size() == 1) {
        imgWidth = static_cast<int>(frame->width);
        imgHeight = static_cast<int>(frame->height);
    }
}

void Body::loadedI1(TiffData* frame, int fNo)
{
    if (!takeFrame(frame, fNo, SelectI1Files, i1Side))
        return;
    if (!i1Side.isLoading()) {
        refreshAfterI1Frame();
        return;
    }
    i1RefreshDue = true;
    queueFollowStep();
}

void Body::loadedI0(TiffData* frame, int fNo)
{
    if (takeFrame(frame, fNo, SelectI0Files, i0Side))
        followFrames(i0Side);
}

void Body::followFrames(const FrameStack& stack)
{
    if (!stack.isLoading()) {
        showXafsSpectrum();
        return;
    }
    cursorSpectrumQueued = true;
    queueFollowStep();
}

void Body::queueFollowStep()
{
    if (followStepQueued)
        return;
    followStepQueued = true;
    // Queued behind the frames already waiting; dropped with the window. What the step asks for
    // while it runs is done by the step itself.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (shuttingDown)
                return;
            if (std::exchange(i1RefreshDue, false))
                refreshAfterI1Frame();
            if (cursorSpectrumQueued)
                showXafsSpectrum();
            followStepQueued = false;
        },
        Qt::QueuedConnection);
}

void Body::refreshAfterI1Frame()
{
    if (i1Frames.isEmpty())
        return;
    imgWidth = static_cast<int>(i1Frames.first()->width);
    imgHeight = static_cast<int>(i1Frames.first()->height);
    followFrames(i1Side);
    const int last = i1Frames.count() - 1;
    SeekBar->setMaximum(last);
    // The selector designates the newest frame before it is shown, so a shift that the
    // alignment panel stores during the hand-over lands on the frame it was found for.
    SelectI1Files->Selected->setCurrentIndex(last);
    if (SelectI1Files->ShowLatest->isChecked())
        showData(last);
}

void Body::endLoad(FrameStack& stack)
{
    const FrameStack::Ended end = stack.endLoad();
    if (&stack == &i1Side) {
        i1RefreshDue = false;
        refreshAfterI1Frame();
        spectrumPlot->autoX = false;
        analyzer->analysisPlot->autoX = false;
    } else {
        showXafsSpectrum();
    }
    // A load replaced by a "New" list did not read what its line asked for, as one that could not
    // read some of its files.
    end.request.fire(end.abandoned || end.failures > 0 ? Completion::End::Failed : Completion::End::Done);
}

void Body::finishedLoadI1Files()
{
    if (!shuttingDown)
        endLoad(i1Side);
}

void Body::finishedLoadI0Files()
{
    if (!shuttingDown)
        endLoad(i0Side);
}

// The alignment panel keeps its source while Edge Detect is off; a frame about to go must not stay
// there, or a later frame at the same address would take a shift found for this one.
void Body::forgetProcSource(const QVector<TiffData*>& frames)
{
    if (frames.contains(imgProc.sourceFrame))
        imgProc.sourceFrame = nullptr;
}

void Body::clearStack(FrameStack& stack, SelectDataFiles* panel)
{
    dispA->setData(nullptr);
    dispA->overlayer = nullptr;
    panel->clearFiles();
    if (&stack == &i1Side)
        imgProc.setData(nullptr);
    forgetProcSource(stack.frames());
    shownImages.forget(stack.frames());
    stack.clear();
}

bool Body::clearI1Files()
{
    if (refuseWhileAreaRuns("clear"))
        return false;
    clearStack(i1Side, SelectI1Files);
    return true;
}

// The display forgets whatever it shows, an I1 frame too.
bool Body::clearI0Files()
{
    if (refuseWhileAreaRuns("clear"))
        return false;
    clearStack(i0Side, SelectI0Files);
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
    // A mapping's last images are built from its maps on the pool while the window goes on.
    if (mappingRuns()) {
        qDebug() << "An area analysis is running: no deglitch until it ends";
        return;
    }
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
