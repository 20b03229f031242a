#ifndef TESTS_COMMON_STACKLOAD_H
#define TESTS_COMMON_STACKLOAD_H

// Loading small stacks into the main window through its real loader threads.

#include <QStringList>

class Body;
class SelectDataFiles;

// Energies from the calculated series start + delta * i eV, i the position in the chosen list.
void useEnergySeries(SelectDataFiles* panel, double start, double delta);

// Reads the files into the I1 (or I0) stack; true once the loader has ended the list and the
// window has handled that end.
bool readAndWait(Body& body, bool i1, const QStringList& names);

#endif
