/*
 * Writes and reads the energy-map file and converts between its angle offsets and energy shifts. A
 * reader goes through readEMapHeader, then readEMapAngles on the same stream, which the header
 * reader leaves just past the separator, and then emapShiftsOfAngles. writeEMap produces the same
 * layout and applies the same two tests, emapShiftPlausible and emapAngleReadable, before it
 * stores a value. Both directions must therefore change together, in the key layout as well as in
 * the sign of the offset.
 */
#include "mainwindow/EnergyMapFile.h"

#include "core/Analyzed2DRes.h"
#include "core/ScanIter.h"
#include "mainwindow/Units.h"

#include <QDebug>
#include <QStringRef>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

// The writer uses the long form. Neither mark is a prefix of the other, so the reader has to test
// for both.
const char* const magic = "###Orvane::ORVN";
const char* const shortMagic = "###ORVN";
const char* const separator = "##-----------------";

// Every key is its label padded to 24 characters and ": ", so the value starts at column 27.
constexpr int keyLength = 26;

// Pads but does not cut, so a label longer than 24 characters would push its value past the column
// where valueWord starts reading.
QString key(const char* label) { return QString::fromLatin1(label).leftJustified(keyLength - 2) + QStringLiteral(": "); }

// The first word of the value, 0 when it is no number; the key counts as present either way.
QString valueWord(const QString& line) { return line.mid(keyLength).simplified().section(QLatin1Char(' '), 0, 0); }

} // namespace

// Keys may come in any order, unknown lines are passed over and a repeated key keeps its last
// value. The result valid says only that the needed keys were present, not that their values are
// usable: a width that is no number reads as 0.
EMPHeader readEMapHeader(QTextStream& in)
{
    EMPHeader h;
    const QString first = in.atEnd() ? QString() : in.readLine();
    if (!first.startsWith(QLatin1String(shortMagic)) && !first.startsWith(QLatin1String(magic))) {
        qDebug() << "Not a emp file.";
        return h;
    }
    struct IntKey {
        QString key;
        int* field;
    };
    const IntKey intKeys[] = {
        { key("Width [pix]"), &h.width },
        { key("Height [pix]"), &h.height },
        { key("Bin Half Width [pix]"), &h.binHalfWidth },
        { key("Bin Half Height [pix]"), &h.binHalfHeight },
        { key("Area X0"), &h.areaX0 },
        { key("Area X1"), &h.areaX1 },
        { key("Area Y0"), &h.areaY0 },
        { key("Area Y1"), &h.areaY1 },
    };
    const QString edgeKey = key("Std Edge Energy [eV]");
    const QString spacingKey = key("Spacing [nm]");
    bool seenWidth = false;
    bool seenHeight = false;
    bool seenEdge = false;
    bool seenSpacing = false;

    QString line;
    while (in.readLineInto(&line)) {
        // The only place that sets valid, so a stream that ends before the separator returns an
        // invalid header even when all keys were seen.
        if (line.startsWith(QLatin1String(separator))) {
            h.valid = seenWidth && seenHeight && seenEdge && seenSpacing;
            return h;
        }
        if (line.startsWith(edgeKey)) {
            h.stdEdgeEnergy = valueWord(line).toDouble();
            seenEdge = true;
        } else if (line.startsWith(spacingKey)) {
            h.spacing = valueWord(line).toDouble();
            seenSpacing = true;
        }
        for (const IntKey& k : intKeys) {
            if (!line.startsWith(k.key))
                continue;
            *k.field = valueWord(line).toInt();
            seenWidth |= k.field == &h.width;
            seenHeight |= k.field == &h.height;
        }
    }
    return h;
}

// The inverse of the conversion in writeEMap. A larger angle means a lower energy, so a positive
// offset gives a positive shift: at 8980 eV on Si(111), an offset of about 0.0014 degrees is a
// shift of about 1 eV.
double emapShiftOfAngle(double angle, double theta0, double e0, double d) { return e0 - Units::braggEnergy(angle + theta0, d); }

bool emapAngleReadable(double angle, double theta0)
{
    // Six significant digits move an offset below 90 degrees by at most 5e-5.
    const double theta = angle + theta0;
    return theta > 0 && theta <= 90.0001;
}

// Comparisons with NaN are false, so NaN fails here without a test of its own, and an e0 of 0 or
// less accepts no shift.
bool emapShiftPlausible(double shift, double e0) { return std::abs(shift) < e0; }

bool emapShiftsOfAngles(QVector<double>& values, double theta0, double e0, double d, qint64* bad)
{
    for (int k = 0; k < values.size(); ++k) {
        // An angle outside the range becomes NaN, so the one plausibility test below catches both
        // kinds of bad value.
        const double s = emapAngleReadable(values[k], theta0) ? emapShiftOfAngle(values[k], theta0, e0, d) : std::nan("");
        if (!emapShiftPlausible(s, e0)) {
            *bad = k;
            return false;
        }
        values[k] = s;
    }
    return true;
}

// The corners may come in either order. For a width of 100, both X values must lie from -100 to
// 200. The sums run in long long because twice an int size could overflow.
bool emapAreaFits(const EMPHeader& h)
{
    auto within = [](long long a, long long b, long long size) { return std::min(a, b) >= -size && std::max(a, b) <= 2 * size; };
    return within(h.areaX0, h.areaX1, h.width) && within(h.areaY0, h.areaY1, h.height);
}

bool writeEMap(QTextStream& out, const EMapWriteInfo& info, const ScanIter& scan, const Analyzed2DRes& map)
{
    out << magic << '\n';
    out << key("Record Date") << info.recorded.toString(QStringLiteral("yy/MM/dd hh:mm:ss.zzz")) << '\n';
    out << key("Std Edge Energy [eV]") << info.stdEdgeEnergy << '\n';
    out << key("Spacing [nm]") << info.spacing << '\n';
    out << key("Width [pix]") << scan.W << '\n';
    out << key("Height [pix]") << scan.H << '\n';
    out << key("Bin Half Width [pix]") << scan.xw << '\n';
    out << key("Bin Half Height [pix]") << scan.yw << '\n';
    out << key("Area X0") << scan.x0 << '\n';
    out << key("Area X1") << scan.x1 << '\n';
    out << key("Area Y0") << scan.y0 << '\n';
    out << key("Area Y1") << scan.y1 << '\n';
    // A line feed in the name would end the line early and break the header.
    QString name = info.stdFileName;
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    out << key("Std File Name") << name << '\n';
    out << key("Shift Map Height") << map.area.H << '\n';
    const QString widthKey = key("Shift Map Width");
    // One line per map row, each with the row number and the same width. readEMapHeader knows none
    // of the "Shift Map" keys and passes over them.
    for (int r = 0; r < map.area.H; ++r)
        out << widthKey << r << ' ' << map.area.W << '\n';
    out << separator << '\n';

    // The rows follow the grid the header records, so that a reader, which takes W x H numbers in
    // stream order, puts every value back on its own pixel.
    const double theta0 = Units::braggAngle(info.stdEdgeEnergy, info.spacing);
    QString row;
    for (int i = 0; i < scan.H; ++i) {
        row.clear();
        for (int j = 0; j < scan.W; ++j) {
            const double s = map.valueAt(j, i);
            const double angle = Units::braggAngle(info.stdEdgeEnergy - s, info.spacing) - theta0;
            // Both tests are needed: a shift of 100 at an edge of 6000 eV is plausible, but it
            // asks for 5900 eV, and Si(333) has no Bragg angle below about 5931 eV.
            if (!emapShiftPlausible(s, info.stdEdgeEnergy) || !emapAngleReadable(angle, theta0)) {
                qDebug() << "Energy shift without a Bragg angle at" << j << i << ":" << s;
                return false;
            }
            row += QString::number(angle, 'g', 6);
            row += QLatin1Char(' ');
        }
        row += QLatin1Char('\n');
        out << row;
    }
    return true;
}

// Counts numbers and not lines, so the row breaks carry no meaning. If 5000 are wanted and the
// stream holds 4900, the result is RunOut with missing at 100. After NotANumber, missing stays 0
// and angles holds the numbers read before the bad word.
EMapValues readEMapAngles(QTextStream& in, qint64 count, QVector<double>& angles, qint64* missing)
{
    angles.clear();
    *missing = 0;
    if (count <= 0)
        return EMapValues::Complete;
    // Refused before anything is read, so the whole count is reported as missing.
    if (count > emapMaxValues) {
        *missing = count;
        return EMapValues::RunOut;
    }
    // Grows with what the file really holds, so a header claiming a huge grid costs nothing.
    angles.reserve(static_cast<int>(std::min<qint64>(count, 1 << 20)));
    QString line;
    // Both loops stop at count, so text after the last wanted number is not parsed and cannot
    // cause NotANumber.
    while (angles.size() < count && in.readLineInto(&line)) {
        const int n = line.size();
        const QChar* c = line.constData();
        int i = 0;
        while (i < n && angles.size() < count) {
            while (i < n && c[i].isSpace())
                ++i;
            const int start = i;
            while (i < n && !c[i].isSpace())
                ++i;
            // Only blanks were left on the line. writeEMap ends each row with a blank, so without
            // this exit the empty word would be taken for a bad number.
            if (i == start)
                break;
            bool ok = false;
            // The word is parsed in place through a reference into the line, which saves a string
            // copy for each number. The words "nan" and "inf" convert without error here;
            // emapShiftsOfAngles refuses them later.
            const double v = QStringRef(&line, start, i - start).toDouble(&ok);
            if (!ok)
                return EMapValues::NotANumber;
            angles.append(v);
        }
    }
    if (angles.size() < count) {
        *missing = count - angles.size();
        return EMapValues::RunOut;
    }
    return EMapValues::Complete;
}
