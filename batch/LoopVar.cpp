#include "batch/LoopVar.h"

#include <climits>

int LoopVar::next(int lineNo)
{
    const int s = start.toInt();
    const int e = end.toInt();
    const int c = current.toInt();
    int d = step.isEmpty() ? 1 : step.toInt();
    if (d == 0)
        d = 1;
    // In 64 bits: a counter near the int limits must not overflow.
    long long value;
    bool passed;
    if (s >= e) {
        value = static_cast<long long>(c) - d;
        passed = value < e;
    } else {
        value = static_cast<long long>(c) + d;
        passed = value > e;
    }
    // A value the counter text cannot hold ends the loop rather than wrapping round.
    if (passed || value < INT_MIN || value > INT_MAX)
        return lineNo;
    current = formatCount(static_cast<int>(value));
    return forLine;
}

QString LoopVar::formatCount(int value) const
{
    QString s = QString::number(value);
    if (start.length() > 1 && start.startsWith(QLatin1Char('0')) && s.length() < start.length()) {
        // Zeros go behind a minus sign: "-01", never "0-1".
        const int sign = value < 0 ? 1 : 0;
        s.insert(sign, QString(start.length() - s.length(), QLatin1Char('0')));
    }
    return s;
}
