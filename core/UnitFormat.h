#ifndef CORE_UNITFORMAT_H
#define CORE_UNITFORMAT_H

#include <QString>

struct UnitFormat {
    QString name;
    const char* printfFormat;
};

// Local to every including file, like the element table.
static const UnitFormat unitFormats[] = {
    { "eV", "% 8.2f" },
    { "keV", "% 8.5f" },
    { "A", "% 8.5f" },
    { "deg", "% 8.5f" },
};

#endif
