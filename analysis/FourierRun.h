#ifndef ANALYSIS_FOURIERRUN_H
#define ANALYSIS_FOURIERRUN_H

#include "analysis/AreaRun.h"

class FourierAreaWork;

// The Fourier correlation: for every component of the transform along the I1 stack, the cosine
// over the walk between the first frame's block sums and the component's magnitudes. The engine
// sums each row; the rows are added here in walk order and the cosines written as debug lines.
class FourierRun : public AreaRun {
    Q_OBJECT
public:
    explicit FourierRun(QObject* parent = nullptr);
    void start(const ScanIter& walk, std::shared_ptr<const FourierAreaWork> work, Completion done);

protected:
    void takeRow(ScanIter at, const QVector<double>& values, bool last) override;
    Completion::End finish() override;

private:
    QVector<double> sums; // of the rows so far, as a row gives them
};

#endif
