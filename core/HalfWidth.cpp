#include "core/HalfWidth.h"

#include <QRegularExpression>

#include <cstdlib>

namespace HalfWidth {

int parse(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const long long v = t.toLongLong(&ok, 10);
    if (ok)
        return v < -limit ? -limit : (v > limit ? limit : static_cast<int>(v));
    // Digits beyond the 64-bit range are still a (huge) integer.
    static const QRegularExpression integer(QStringLiteral("^([+-]?)[0-9]+$"));
    const QRegularExpressionMatch m = integer.match(t);
    if (!m.hasMatch())
        return 0;
    return m.captured(1) == QLatin1String("-") ? -limit : limit;
}

int magnitude(int w)
{
    // -INT_MIN does not exist; anything at or past -limit is the limit.
    if (w <= -limit || w >= limit)
        return limit;
    return std::abs(w);
}

int read(const QString& text) { return magnitude(parse(text)); }

} // namespace HalfWidth
