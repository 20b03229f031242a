#ifndef CORE_GLOBALS_H
#define CORE_GLOBALS_H

#include <QString>

class ColorScale;

// Process-wide state, written only during start-up in the GUI thread before any
// worker thread exists, read-only afterwards.
extern QString dataRoot; // start directory of every file dialog but the batch window's
extern QString batchDataRoot; // start directory of the batch window's dialogs
extern ColorScale* mainColorBar; // the main window's bar, not owned; set by the main window
extern int colourModeDefault; // colour mode every colour bar starts with (24, grey)
extern bool debugMode; // set by "-dbg"; nothing depends on it

// The built-in default directory; the third character is U+00A5 YEN SIGN.
QString defaultDataRoot();

// First call of main, made once: directories and colour tables.
void initGlobals();

#endif
