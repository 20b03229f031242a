#include "core/Globals.h"

#include "core/ColorTables.h"

QString dataRoot;
QString batchDataRoot;
ColorScale* mainColorBar = nullptr;
int colourModeDefault = 24;
bool debugMode = false;

QString defaultDataRoot()
{
    // Kept as its UTF-8 bytes: the yen sign is what stored configurations carry.
    static const char bytes[] = "\x43\x3A\xC2\xA5\x44\x61\x74\x61";
    return QString::fromUtf8(bytes);
}

void initGlobals()
{
    batchDataRoot = defaultDataRoot();
    dataRoot = defaultDataRoot();
    initColorTables();
    debugMode = false;
}
