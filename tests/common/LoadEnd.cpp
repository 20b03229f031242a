/*
 * Relays finishLoadFiles as done through the event loop, never directly.
 */
#include "common/LoadEnd.h"

#include "core/LoadTiff.h"

LoadEnd::LoadEnd(LoadTiff* loader) { connect(loader, &LoadTiff::finishLoadFiles, this, &LoadEnd::done, Qt::QueuedConnection); }
