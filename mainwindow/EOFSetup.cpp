/*
 * Maps a file's name or list position to an energy in eV, and keeps the fields this depends on
 * consistent. getEnergy looks at the source buttons and hands over to the name search, the
 * reference list or the calculated series. Among the series fields, an edited Start or Delta
 * recomputes End, while an edited End or NumOfPoints recomputes Delta. Pattern and PatternList
 * follow each other through newPattern, which also sets Factor. Reference angles are converted
 * when their file is read, so refEnergies keeps the energies that units gave at that moment.
 */
#include "mainwindow/EOFSetup.h"

#include "core/Globals.h"
#include "core/InputFile.h"
#include "core/TextUtil.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

const char* const presetPatterns[] = {
    "(\\d|)\\d\\d\\d\\d_\\d\\d\\d\\d",
    "\\d\\d\\d\\d_\\d\\d\\d\\d",
    "\\d\\d\\d\\d_\\d\\d",
    "\\d\\d\\d\\d_\\d\\deV",
    "\\d\\d\\d\\d\\.\\d\\d\\d\\d",
    "\\d\\d\\d\\d\\.\\d\\d",
    "\\d\\d\\d\\d\\.\\d\\deV",
    "\\d\\d_\\d\\d\\d\\d\\d\\dKeV",
    "\\d_\\d\\d\\d\\d\\d\\dKeV",
};

} // namespace

EOFSetup::EOFSetup(QWidget* parent)
    : QFrame(parent)
    , refDialog(
          { dataRoot, QFileDialog::AnyFile, QFileDialog::AcceptOpen, { QStringLiteral("XAFS Data File (*.dat)"), QStringLiteral("Any Files (* *.*)") }, true },
          LazyFileDialog::toSlot(this, &EOFSetup::refFileSelected))
{
    setupUi(this);
    // Two separate groups, so that picking an energy source cannot uncheck the choice between even
    // energy and even angle steps.
    sourceGroup.addButton(FromFileName);
    sourceGroup.addButton(FromFileNum);
    sourceGroup.addButton(FromRefFile);
    sourceGroup.setExclusive(true);
    FromFileName->setChecked(true);
    evenInGroup.addButton(EvenInEnergy);
    evenInGroup.addButton(EvenInAngle);
    evenInGroup.setExclusive(true);
    EvenInAngle->setChecked(true);

    // The list is filled before its signal is connected, so adding the first item does not call
    // newPatternSelected. The explicit newPattern below sets Factor for the starting pattern
    // instead.
    for (const char* p : presetPatterns)
        PatternList->addItem(QString::fromLatin1(p));
    Pattern->setText(PatternList->itemText(0));
    newPattern();

    connect(Start, &QLineEdit::editingFinished, this, &EOFSetup::newStart);
    connect(Delta, &QLineEdit::editingFinished, this, &EOFSetup::newDelta);
    connect(End, &QLineEdit::editingFinished, this, &EOFSetup::newEnd);
    connect(NumOfPoints, &QLineEdit::editingFinished, this, &EOFSetup::newNumOfPoints);
    connect(Pattern, &QLineEdit::editingFinished, this, &EOFSetup::newPattern);
    connect(PatternList, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int idx) {
        // The combo box reports -1 when it has no current item, and there is no pattern to take
        // then.
        if (idx >= 0)
            newPatternSelected(PatternList->itemText(idx));
    });

    connect(SelRefFile, &QPushButton::clicked, this, [this] { refDialog.show(); });
}

double EOFSetup::getEnergy(const QString& name, int i) const
{
    if (FromFileName->isChecked())
        return energyFromFileName(name, i);
    if (!FromFileNum->isChecked() && FromRefFile->isChecked())
        return energyFromRefFile(i);
    return calcEnergy(i);
}

// Takes the first match of the pattern as the energy, with an underscore standing for the decimal
// point: "8979_50eV" becomes "8979.50" and gives 8979.5. Without a match, or with an invalid
// pattern, the position i takes the number's place.
double EOFSetup::energyFromFileName(const QString& name, int i) const
{
    // The whole path is searched, so a number in a directory name can match before the file name.
    const QRegularExpression re(Pattern->text());
    double v = i;
    if (re.isValid()) {
        const QRegularExpressionMatch m = re.match(name);
        if (m.hasMatch()) {
            QString t = m.captured(0).toUpper();
            t.replace(QLatin1Char('_'), QLatin1Char('.'));
            // KEV has to go before EV: removing EV first would leave a "K" behind, and the text
            // would then convert to 0.
            t.remove(QStringLiteral("KEV"));
            t.remove(QStringLiteral("EV"));
            v = t.toDouble();
        }
    }
    const double factor = Factor->text().toDouble();
    // An empty or unreadable factor converts to 0 and is ignored, so it cannot wipe out the
    // energy.
    if (factor > 0)
        v *= factor;
    return v;
}

// Positions outside the list take the nearest end: with three energies held, position 5 gets the
// third.
double EOFSetup::energyFromRefFile(int i) const
{
    if (refEnergies.isEmpty())
        return i + 8000.0; // the position plus 8000, summed in double so no position can overflow
    if (i < 0)
        return refEnergies.first();
    if (i >= refEnergies.size())
        return refEnergies.last();
    return refEnergies[i];
}

// Divides the range between the two energies into num equal angle steps. Position 0 gives start
// and position num gives end, so num counts intervals; with num 100, position 50 lies halfway in
// angle, not in energy.
double EOFSetup::evenInAngle(double start, double end, int num, int i) const
{
    const double ts = units.angleOfEnergy(start);
    if (num <= 0) {
        // No interval to divide: every file keeps the start rather than an infinite or undefined energy.
        qDebug() << "Number of points must be above 0:" << num;
        return units.energyOfAngle(ts);
    }
    const double te = units.angleOfEnergy(end);
    return units.energyOfAngle((te - ts) / num * i + ts);
}

// The unit index decides how the fields are read: 0 as eV, 1 as keV, 2 as angles. For example,
// Start 8.9, Delta 0.001 and position 10 in keV give 8.91 * 1000 = 8910 eV. Even angle steps use
// Start, End and NumOfPoints and ignore Delta; with angles as the unit, Start and Delta alone
// count and the even-step choice has no effect.
double EOFSetup::calcEnergy(int i) const
{
    const double s = Start->text().toDouble();
    const double delta = Delta->text().toDouble();
    const double e = End->text().toDouble();
    const int n = NumOfPoints->text().toInt();
    const double m = delta * i + s;
    switch (DisplayUnit->currentIndex()) {
    case 0:
        return EvenInEnergy->isChecked() ? m : evenInAngle(s, e, n, i);
    case 1:
        return EvenInEnergy->isChecked() ? m * 1000 : evenInAngle(s * 1000, e * 1000, n, i);
    case 2:
        return units.energyOfAngle(m);
    default:
        return m;
    }
}

// Setting a field's text from code does not emit editingFinished, so this and setDeltaFromEnd
// cannot trigger each other in a loop.
void EOFSetup::setEndFromDelta()
{
    const int n = NumOfPoints->text().toInt();
    End->setText(numberText(n * Delta->text().toDouble() + Start->text().toDouble()));
}

// Uses the same interval count as evenInAngle: 7000 to 7100 with 100 points gives a Delta of 1,
// and calcEnergy reaches 7100 at position 100. A count of 0 or less leaves Delta as it was.
void EOFSetup::setDeltaFromEnd()
{
    const int n = NumOfPoints->text().toInt();
    if (n <= 0) {
        qDebug() << "Number of points must be above 0:" << NumOfPoints->text();
        return;
    }
    Delta->setText(numberText((End->text().toDouble() - Start->text().toDouble()) / n));
}

void EOFSetup::newStart() { setEndFromDelta(); }

void EOFSetup::newDelta() { setEndFromDelta(); }

void EOFSetup::newEnd() { setDeltaFromEnd(); }

void EOFSetup::newNumOfPoints() { setDeltaFromEnd(); }

// Setting the index calls newPatternSelected, which comes back here once. The pattern is then
// found at the current index, setting it again emits nothing, and the recursion ends. A pattern
// not yet listed is added, so it can be picked again later.
void EOFSetup::newPattern()
{
    const QString pattern = Pattern->text();
    Factor->setText(pattern.toUpper().contains(QStringLiteral("KEV")) ? QStringLiteral("1000") : QStringLiteral("1"));
    const int idx = PatternList->findText(pattern);
    if (idx >= 0) {
        PatternList->setCurrentIndex(idx);
    } else {
        PatternList->addItem(pattern);
        PatternList->setCurrentIndex(PatternList->count() - 1);
    }
}

void EOFSetup::newPatternSelected(const QString& pattern)
{
    Pattern->setText(pattern);
    newPattern();
}

bool EOFSetup::refFileSelected(const QString& fname)
{
    QFile f(fname);
    if (!openInputFile(f, QIODevice::ReadOnly | QIODevice::Text, InputLimit::spectrumBytes)) {
        qDebug() << "Can't open ref file" << fname;
        return false;
    }
    RefFilePath->setText(fname);
    QTextStream in(&f);
    // The first word of the first line decides the layout, and both readers go on from the second
    // line.
    const QStringList head = in.readLine().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!head.isEmpty() && head.first() == QLatin1String("9809"))
        readRef9809(in);
    else
        readRefColumn(in, QString(), 0);
    f.close();
    return true;
}

// Skips everything up to and including the line that starts with "Offset", then takes the second
// item of each line.
void EOFSetup::readRef9809(QTextStream& in)
{
    refEnergies.clear();
    readRefColumn(in, QStringLiteral("Offset"), 1);
}

// An empty startMark means the data begins at once. Lines are simplified before the mark is
// compared and before they are split, so indentation, tabs and runs of blanks neither hide the
// mark nor shift the columns.
void EOFSetup::readRefColumn(QTextStream& in, const QString& startMark, int col)
{
    qDebug() << "reading simple";
    refEnergies.clear();
    bool inData = startMark.isEmpty();
    while (!in.atEnd()) {
        const QString line = in.readLine().simplified();
        if (!inData) {
            inData = line.startsWith(startMark);
            continue;
        }
        // Blank lines and items that are no number are no angles: taken as 0 they would give an infinite
        // energy and move every later file's energy down the list by one.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList items = line.split(QLatin1Char(' '));
        if (items.size() <= col)
            continue;
        bool ok = false;
        const double angle = items[col].toDouble(&ok);
        if (!ok)
            continue;
        refEnergies.append(units.energyOfAngle(angle));
    }
}
