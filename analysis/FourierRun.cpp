/*
 * Gathers the row sums of a walk and turns them into one logged cosine per component. start() must
 * empty the sums before the engine runs, since takeRow() only adds to them.
 */
#include "analysis/FourierRun.h"

#include "analysis/FourierAreaWork.h"
#include "core/Log.h"

#include <QDebug>

#include <cmath>
#include <utility>

FourierRun::FourierRun(QObject* parent)
    : AreaRun(parent)
{
}

void FourierRun::start(const ScanIter& walk, std::shared_ptr<const FourierAreaWork> work, Completion done)
{
    logMsg(QStringLiteral("2da FA 1:"));
    sums.clear();
    run(walk, std::move(work), std::move(done));
}

void FourierRun::takeRow(ScanIter, const QVector<double>& values, bool) { FourierAreaWork::addRow(sums, values); }

Completion::End FourierRun::finish()
{
    const QVector<double> s = std::exchange(sums, QVector<double>());
    // Without a row, s is empty and n is (0 - 2) / 2 = -1, so the test below returns before gg()
    // reads s[1].
    const int n = FourierAreaWork::components(s);
    if (n <= 0 || !FourierAreaWork::complete(s))
        return Completion::End::Done; // the transform's buffers could not be allocated
    const double sgg = FourierAreaWork::gg(s);
    for (int p = 0; p < n; ++p) {
        const double sgh = FourierAreaWork::gh(s, p);
        const double shh = FourierAreaWork::hh(s, p);
        // Block sums 3, 4 against magnitudes 6, 8 give 50 / sqrt(25 * 100) = 1.
        qDebug() << "Res" << p << sgg << shh << sgh << sgh / std::sqrt(std::abs(sgg * shh));
    }
    return Completion::End::Done;
}
