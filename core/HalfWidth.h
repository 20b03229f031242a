#ifndef CORE_HALFWIDTH_H
#define CORE_HALFWIDTH_H

#include <QString>

// A block half width as a user types it into the main window's xw and yw fields or a batch line
// gives it: one rule for the cursor block, every walk and the batch commands, so that the same text
// means the same blocks everywhere.
namespace HalfWidth {

// Far beyond any image, so that a block's width 2 w + 1, its corners and a walk's steps stay
// within int.
constexpr int limit = 1 << 24;

// The text as a decimal integer of any length, limited to -limit .. limit; text that is no
// integer reads 0. The sign is kept, for a field written back as it was given.
int parse(const QString& text);

// The half width a block uses: the magnitude, at most limit.
int magnitude(int w);

// magnitude(parse(text)).
int read(const QString& text);

} // namespace HalfWidth

#endif
