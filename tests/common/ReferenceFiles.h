#ifndef TESTS_COMMON_REFERENCEFILES_H
#define TESTS_COMMON_REFERENCEFILES_H

// Reference spectra files for the analysis panel's rows.

#include "common/TextFiles.h"

#include <QString>
#include <QTextStream>

// A step from 0 to 1 at `at` eV on a grid of de eV from 5000 to 7000 eV, under a header line: the
// half-level energy and e0 lie halfway between the last 0 and the first 1, both backgrounds are flat
// (0 below, 1 above), so the jump is 1 with either background model. The path, or empty when it
// cannot be written.
inline QString writeStepSpectrum(const QString& path, int at, int de)
{
    QString text;
    QTextStream out(&text);
    out << "# energy mu\n";
    for (int e = 5000; e <= 7000; e += de)
        out << e << ' ' << (e >= at ? 1 : 0) << '\n';
    out.flush();
    return writeBytes(path, text.toLatin1()) ? path : QString();
}

// Four points that any row reads: a reference for tests that need a file chosen, not its fit.
inline const char fourPointReference[] = "7000 0.1\n7010 0.2\n7020 1.1\n7030 1.2\n";

#endif
