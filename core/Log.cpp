/*
 * Writes messages with a time stamp to Qt's debug output.
 */
#include "core/Log.h"

#include <QDateTime>
#include <QDebug>

void logMsg(const QString& msg) { qDebug() << msg << QDateTime::currentDateTime().toString("yyMMdd hh:mm:ss.zzz"); }
