#ifndef CORE_SAFECONVERT_H
#define CORE_SAFECONVERT_H

// The one way a double becomes a table index, an integer sample or a pixel count.
// A bare cast of NaN, an infinity or a value beyond the int range is undefined
// behaviour, and such values do reach the lookups (a flat frame gives 0/0).

#include <cmath>

// v truncated toward zero and limited to lo..hi; NaN gives nanValue.
inline int truncClamp(double v, int lo, int hi, int nanValue)
{
    if (std::isnan(v))
        return nanValue;
    if (v <= lo)
        return lo;
    if (v >= hi)
        return hi;
    return static_cast<int>(v);
}

// As above with NaN going to the low end.
inline int truncClamp(double v, int lo, int hi) { return truncClamp(v, lo, hi, lo); }

// v rounded half away from zero and limited to lo..hi; NaN gives nanValue.
inline int roundClamp(double v, int lo, int hi, int nanValue)
{
    if (std::isnan(v))
        return nanValue;
    return truncClamp(std::round(v), lo, hi, nanValue);
}

#endif
