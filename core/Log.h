#ifndef CORE_LOG_H
#define CORE_LOG_H

#include <QString>

// One debug line: the message, then the local time "yyMMdd hh:mm:ss.zzz", both quoted.
void logMsg(const QString& msg);

#endif
