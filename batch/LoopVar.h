#ifndef BATCH_LOOPVAR_H
#define BATCH_LOOPVAR_H

#include <QString>

// One open ":for" loop. The counter lives as text so that its leading zeros reach the
// arguments it is substituted into.
class LoopVar {
public:
    QString name; // found by ":next"
    int forLine = 0; // index of the (last physical) line holding the ":for"
    QString placeholder; // replaced in arguments by current
    QString start, end, step; // as written; step may be empty
    QString current; // start when the loop opens

    // One step: forLine while the loop goes on, lineNo once it has passed its end.
    int next(int lineNo);
    // value in decimal, zero-padded to the length of start when start has a leading zero.
    QString formatCount(int value) const;
};

#endif
