#ifndef BENCH_STALLCLOCK_H
#define BENCH_STALLCLOCK_H

// The longest pass of the window's event loop while it lives: a 1 ms timer ticks in the window's
// thread, and the longest gap between its ticks is taken.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

class StallClock {
public:
    StallClock()
    {
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            gap = std::max(gap, now - last);
            last = now;
        });
        clock.start();
        tick.start();
    }
    double longestMs() const { return gap * 1e-6; }

private:
    QElapsedTimer clock;
    QTimer tick;
    qint64 last = 0;
    qint64 gap = 0;
};

#endif
