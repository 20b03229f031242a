#ifndef CORE_PRIVATESETTINGS_H
#define CORE_PRIVATESETTINGS_H

#include <QString>

// Points the process's user-scope settings at a directory of its own, made on the first call and
// removed at exit, so that what Qt's own classes persist (a file dialog's state) neither carries
// over between runs nor waits on the lock of a settings file that other programs share. Only
// settings objects made after the first call are affected. Empty when no directory could be made.
QString usePrivateSettings();

#endif
