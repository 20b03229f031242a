// The batch executor, driven by real scripts through the batch window's Exec, the interpreter
// thread and the main window, with small stacks loaded through the real loader threads.
#include "analysis/Analyzer.h"
#include "analysis/ElemCtrl.h"
#include "analysis/LCFReference.h"
#include "batch/BatchCtrl.h"
#include "batch/CmdTables.h"
#include "common/AreaWait.h"
#include "common/CalibStack.h"
#include "common/Compare.h"
#include "common/FrameFiles.h"
#include "common/LoadEnd.h"
#include "common/MapFill.h"
#include "common/MessageCapture.h"
#include "common/ReferenceFiles.h"
#include "common/TextFiles.h"
#include "core/Globals.h"
#include "core/LoadTiff.h"
#include "core/ScanIter.h"
#include "core/TiffData.h"
#include "mainwindow/Body.h"
#include "mainwindow/CalibCtrl.h"
#include "mainwindow/EOFSetup.h"
#include "mainwindow/SaveDataCfg.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/Kurvex.h"
#include "widgets/XafsFileSelect.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <memory>

namespace {

// A 16-bit frame whose sample at (x, y) is base + 10 x + y, so that blocks tell apart.
bool writeRampFrame(const QString& name, int width, int height, int base)
{
    // Samples lie row by row, so the index is x + width * y. In the 8 x 6 frames of this test the
    // ramp adds at most 10 * 7 + 5 = 75 to the base. The cast to 16 bits wraps above 65535, so a
    // base has to leave room for the ramp.
    QVector<quint16> samples(width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            samples[x + width * y] = static_cast<quint16>(base + 10 * x + y);
    // The writer's result is handed back, so a caller can stop at a fixture that was not written
    // rather than fail later at a missing frame.
    return TiffWriter().write16(name, width, height, samples.constData());
}

QVector<double> pointsOf(const QVector<XY>& points)
{
    // Flattening to x0, y0, x1, y1 and so on lets QCOMPARE work on a plain vector of doubles. The
    // count is therefore twice the number of points: a spectrum over three frames gives 6.
    QVector<double> v;
    for (const XY& p : points)
        v << p.x << p.y;
    return v;
}

// In a script the quotes keep a path or a list with spaces together as one argument. Quotes inside
// the text are not escaped, so it must hold none.
QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// A line edit's text, a button's check state as "1"/"0", a combo box's index.
QString stateOf(const QWidget* w)
{
    // qobject_cast gives null for a null pointer as well as for another widget type, so a field
    // that was not found falls through to "?". A comparison then fails with a readable value
    // instead of crashing on the lookup.
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // The index is compared, not the entry's text, so reordering the entries of a combo box
    // changes what these tests expect.
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return QString::number(c->currentIndex());
    return QStringLiteral("?");
}

} // namespace

// Most tests build a Body of their own, so no field or stack carries over from one to the next.
// The folder, however, is shared by the whole class: tests that write frames give them a prefix of
// their own, and a new test should do the same so that it does not overwrite another's files.
class BodyExecCmdTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Runs the script as Exec does and waits for `lines` completions (by default one per line,
    // which holds for scripts without loops).
    static bool run(Body& body, const QString& script, int lines = -1)
    {
        // Splitting counts the empty piece after a closing line break too: "a\nb\n" gives 3. That
        // agrees with the interpreter, for which an empty line completes like any other. A script
        // with a loop needs its count passed in, because its lines may run more or less often than
        // they are written.
        if (lines < 0)
            lines = script.split(QLatin1Char('\n')).count();
        // The spy counts only what is emitted after it was made, so it has to exist before the
        // click. Being new for every call, it leaves out the completions of earlier runs on the
        // same window.
        QSignalSpy done(&body, &Body::finishBatchExec);
        body.batchWindow()->BatchCmds->setPlainText(script);
        body.batchWindow()->Exec->click();
        // The count is tested before each wait because wait() sees only signals that arrive while
        // it runs, and one wait may take in several. Waiting also runs the event loop, through
        // which the interpreter thread and the window reach each other. The 20 seconds apply to
        // each wait, not to the whole script.
        while (done.count() < lines)
            if (!done.wait(20000))
                return false;
        return true;
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // One window for the rows of a table whose lines leave nothing a later row reads: its log is
    // emptied for every row.
    std::unique_ptr<Body> shared;
    Body& sharedBody()
    {
        // Built at first use, hence after initTestCase has set up the globals and command tables.
        // Only the log is emptied between rows: fields, view mode and stacks keep what the last
        // row left, so a row using this window must set what it depends on.
        if (!shared)
            shared = std::make_unique<Body>();
        shared->batchWindow()->clearLog();
        return *shared;
    }

    // A four-point reference spectrum; empty when it cannot be written.
    QString referenceFile() const
    {
        const QString ref = path(QStringLiteral("ref.dat"));
        return writeBytes(ref, fourPointReference) ? ref : QString();
    }

    // Ramp frames f0.tif ... of 8 x 6 samples, frame k based at 1000 + 100 k.
    QStringList frames(int n, const QString& prefix = QStringLiteral("f"))
    {
        QStringList names;
        // Frame k holds 1000 + 100 k + 10 x + y, so at pixel (3, 2) the frames read 1032, 1132,
        // 1232 and so on. Every pixel therefore gives a spectrum that rises with the frame number,
        // and the spectra of different pixels differ.
        for (int k = 0; k < n; ++k) {
            names << path(QStringLiteral("%1%2.tif").arg(prefix).arg(k));
            if (!writeRampFrame(names.last(), 8, 6, 1000 + 100 * k))
                return QStringList();
        }
        // One failed write returns an empty list instead of a shorter one, so comparing the count
        // with n is enough to catch it.
        return names;
    }

    static QString calcEnergies(const QString& stack, double start, double delta)
    {
        // These are five script lines, each ended by a line break, so a caller can append its next
        // command directly. Tests that look at completions one by one have to allow for the five.
        // A start of 7000 and a delta of 10 put the frames at 7000, 7010, 7020 eV and on. The
        // lines must come before the load whose frames they describe.
        return QStringLiteral("eng_by_calc_%1 1\neng_calc_even_in_eng_%1 1\neng_calc_disp_unit_%1 0\n"
                              "eng_calc_base_%1 %2\neng_calc_delta_%1 %3\n")
            .arg(stack)
            .arg(start)
            .arg(delta);
    }

    static QWidget* findField(QWidget* top, const QString& name)
    {
        // findChild looks at descendants only, so the top widget's own name is tested first. The
        // result is null when neither matches.
        if (top->objectName() == name)
            return top;
        return top->findChild<QWidget*>(name);
    }

    static QWidget* field(Body& body, const QString& target, const QString& name)
    {
        // Stays null for an unknown target as well as for an unknown name, so callers have to test
        // it before use.
        QWidget* w = nullptr;
        if (target == QLatin1String("i1") || target == QLatin1String("i0")) {
            SelectDataFiles* panel = target == QLatin1String("i1") ? body.SelectI1Files : body.SelectI0Files;
            // The energy fields are looked up in eofSetup when the panel's own tree does not hold
            // them. A table row can thus name a field of either under the same target "i1" or
            // "i0".
            w = findField(panel, name);
            if (!w)
                w = findField(panel->eofSetup, name);
        } else if (target == QLatin1String("body")) {
            w = findField(&body, name);
        } else if (target == QLatin1String("plot")) {
            w = findField(body.spectrumWindow(), name);
        } else if (target == QLatin1String("save")) {
            w = findField(body.saveOptions(), name);
        } else if (target == QLatin1String("calib")) {
            w = findField(body.calibrationPanel(), name);
        } else if (target == QLatin1String("analyzer")) {
            w = findField(body.analysisPanel(), name);
        } else if (target == QLatin1String("aplot")) {
            // The panel's plot has the same field names as the spectrum window, "Normalized" and
            // "ECorrect" among them. The separate target makes a row tell which of the two plots
            // its command reached.
            w = findField(body.analysisPanel()->analysisPlot, name);
        }
        return w;
    }

private slots:
    void initTestCase()
    {
        // Qt Test calls this once before the first test, and runs no test if a check in it fails.
        // Both tables of globals and commands are thus in place before any Body is built.
        initGlobals();
        initCmdTables();
        QVERIFY(dir.isValid());
    }
    // Destroys the shared window while the test run is still in progress, not with the test
    // object. If no row asked for the window the pointer is null and reset does nothing.
    void cleanupTestCase() { shared.reset(); }

    // Names in any case reach their command; a word in no table is logged with the text before
    // its comment; control words and skipped lines only complete.
    void frameOfEveryLine()
    {
        // Nine lines go in and nine completions are awaited, the empty line and those between
        // :rem_start and :rem_end included. That nosuch_either leaves no "Err:" shows that skipped
        // text is never looked up.
        Body body;
        const QString script = QStringLiteral("SKIP_I1 7 # upper case\nCut_F_I0 2\nnosuch 1 # typo\n:echo hi\n"
                                              ":rem_start\nnosuch_either\n:rem_end\n\nquit_not");
        QVERIFY(run(body, script));
        QCOMPARE(body.SelectI1Files->Skip->text(), QStringLiteral("7"));
        QCOMPARE(body.SelectI0Files->CutFirst->text(), QStringLiteral("2"));
        // The log keeps a command's name as typed. The error line ends in a space because the text
        // is cut at the # and not trimmed. :echo adds no line break, so the next error follows
        // "hi" directly. quit_not is an error and does not end the run, so names match as a whole
        // and not by their beginning.
        QCOMPARE(body.batchWindow()->BatchLogs->toPlainText(), QStringLiteral("SKIP_I1 : 7\nCut_F_I0 : 2\nErr: nosuch 1 \necho hiErr: quit_not\n"));
    }

    // Each command writes its own field of its own target, converted as the language says; for the
    // data-file panels the same field of the other panel stays as it was.
    void fieldCommands_data()
    {
        // Each row gives a script, the window its field belongs to, the field's object name, and
        // the text that stateOf returns for it afterwards. Where a field could already hold the
        // expected value, a row's script first moves it elsewhere, so that a command without
        // effect is noticed.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cut_f_i1") << "cut_f_i1 3"
                                  << "i1"
                                  << "CutFirst"
                                  << "3";
        QTest::newRow("cut_f_i0") << "cut_f_i0 4"
                                  << "i0"
                                  << "CutFirst"
                                  << "4";
        QTest::newRow("cut_l_i1") << "cut_l_i1 2"
                                  << "i1"
                                  << "CutLast"
                                  << "2";
        QTest::newRow("cut_l_i0") << "cut_l_i0 5"
                                  << "i0"
                                  << "CutLast"
                                  << "5";
        QTest::newRow("skip word") << "skip_i0 abc"
                                   << "i0"
                                   << "Skip"
                                   << "0";
        // An integer field takes whole numbers only: 2.5 is neither rounded nor cut to 2 but reads
        // as 0, as the word in the row above does.
        QTest::newRow("skip real") << "skip_i1 2.5"
                                   << "i1"
                                   << "Skip"
                                   << "0";
        // This is one more than the largest 32-bit int. It reads as 0 and is neither wrapped to a
        // negative number nor held at the maximum; set_band_w below treats such a number
        // differently.
        QTest::newRow("skip beyond int") << "skip_i1 2147483648"
                                         << "i1"
                                         << "Skip"
                                         << "0";
        QTest::newRow("show latest 1") << "show_latest_i0 0\nshow_latest_i0 1"
                                       << "i0"
                                       << "ShowLatest"
                                       << "1";
        // Only the argument 1 means yes. The box is checked first, so the row shows that 2
        // actively unchecks it.
        QTest::newRow("show latest 2 is no") << "show_latest_i1 1\nshow_latest_i1 2"
                                             << "i1"
                                             << "ShowLatest"
                                             << "0";
        QTest::newRow("by calc") << "eng_by_calc_i1 1"
                                 << "i1"
                                 << "FromFileNum"
                                 << "1";
        QTest::newRow("by name") << "eng_by_calc_i1 1\neng_by_name_i1"
                                 << "i1"
                                 << "FromFileName"
                                 << "1";
        // The quotes group the pattern and are removed, while the space, brackets and plus sign
        // inside reach the field unchanged.
        QTest::newRow("reg exp") << "eng_by_name_reg_exp_i0 \"E([0-9]+) eV\""
                                 << "i0"
                                 << "Pattern"
                                 << "E([0-9]+) eV";
        QTest::newRow("i1 pattern") << "set_i1_energy_pattern p1"
                                    << "i1"
                                    << "Pattern"
                                    << "p1";
        QTest::newRow("i0 pattern") << "set_i0_energy_pattern p0"
                                    << "i0"
                                    << "Pattern"
                                    << "p0";
        QTest::newRow("factor") << "eng_by_name_factor_i1 0.5"
                                << "i1"
                                << "Factor"
                                << "0.5";
        // Numbers are shown with six significant digits, not six decimals, so four digits before
        // the point leave two after it.
        QTest::newRow("base 6 digits") << "eng_calc_base_i1 7000.123456789"
                                       << "i1"
                                       << "Start"
                                       << "7000.12";
        QTest::newRow("delta word") << "eng_calc_delta_i0 x"
                                    << "i0"
                                    << "Delta"
                                    << "0";
        // Text such as nan and -inf can be parsed as a floating-point number, so it needs a rule
        // apart from ordinary words. Here and in the next row the field ends at 0, and no
        // non-finite value gets into the energy calculation.
        QTest::newRow("delta nan") << "eng_calc_delta_i1 nan"
                                   << "i1"
                                   << "Delta"
                                   << "0";
        QTest::newRow("factor inf") << "eng_by_name_factor_i0 0.5\neng_by_name_factor_i0 -inf"
                                    << "i0"
                                    << "Factor"
                                    << "0";
        QTest::newRow("end") << "eng_calc_end_i1 7100"
                             << "i1"
                             << "End"
                             << "7100";
        QTest::newRow("num") << "eng_calc_num_i0 11"
                             << "i0"
                             << "NumOfPoints"
                             << "11";
        QTest::newRow("even in deg") << "eng_calc_even_in_deg_i1 1"
                                     << "i1"
                                     << "EvenInAngle"
                                     << "1";
        QTest::newRow("even in eng") << "eng_calc_even_in_deg_i0 1\neng_calc_even_in_eng_i0 1"
                                     << "i0"
                                     << "EvenInEnergy"
                                     << "1";
        QTest::newRow("disp unit") << "eng_calc_disp_unit_i1 1"
                                   << "i1"
                                   << "DisplayUnit"
                                   << "1";
        // An index without an entry leaves the choice of the line before. Handing 99 straight to a
        // combo box would deselect everything, and the state would read -1.
        QTest::newRow("disp unit beyond") << "eng_calc_disp_unit_i1 1\neng_calc_disp_unit_i1 99"
                                          << "i1"
                                          << "DisplayUnit"
                                          << "1";
        // The path is shown in the field even though no such file can be read; the failed read is
        // reported separately, in the log.
        QTest::newRow("by ref") << "eng_by_ref_i0 /nonexistent/ref.dat"
                                << "i0"
                                << "RefFilePath"
                                << "/nonexistent/ref.dat";
        QTest::newRow("fluo 1") << "set_fluo_type 1"
                                << "body"
                                << "FluoType"
                                << "1";
        QTest::newRow("fluo 2 is no") << "set_fluo_type 1\nset_fluo_type 2"
                                      << "body"
                                      << "FluoType"
                                      << "0";
        QTest::newRow("band w word") << "set_band_w abc"
                                     << "body"
                                     << "HWidth"
                                     << "0";
        // Read as a typed half width: beyond int is the widest block, the sign is kept.
        QTest::newRow("band w beyond int") << "set_band_w 3000000000"
                                           << "body"
                                           << "HWidth"
                                           << "16777216";
        QTest::newRow("band w negative") << "set_band_w -4"
                                         << "body"
                                         << "HWidth"
                                         << "-4";
        QTest::newRow("band h") << "set_band_h 3"
                                << "body"
                                << "VWidth"
                                << "3";
        QTest::newRow("plot normalize") << "kurvex_normalize 1"
                                        << "plot"
                                        << "Normalized"
                                        << "1";
        QTest::newRow("plot correction") << "kurvex_enerugy_correction 1"
                                         << "plot"
                                         << "ECorrect"
                                         << "1";
        QTest::newRow("plot correction off") << "kurvex_enerugy_correction 1\nkurvex_enerugy_correction 0"
                                             << "plot"
                                             << "ECorrect"
                                             << "0";
        // The edge energy is kept as typed text. The unit stays in place and nothing is converted,
        // unlike in the numeric fields.
        QTest::newRow("edge eV as written") << "calib_set_edge_eV 7.1keV"
                                            << "calib"
                                            << "EdgeEeV"
                                            << "7.1keV";
        QTest::newRow("as text") << "saveDataCfg_save_as_text"
                                 << "save"
                                 << "SaveAsTextData"
                                 << "1";
        QTest::newRow("as tiff") << "saveDataCfg_save_as_text\nsaveDataCfg_save_as_tiff"
                                 << "save"
                                 << "SaveAsTiff"
                                 << "1";
        QTest::newRow("fix scale 1") << "saveDataCfg_tiff_fix_scale 1"
                                     << "save"
                                     << "TiffFixedScale"
                                     << "1";
        QTest::newRow("fix scale 0") << "saveDataCfg_tiff_fix_scale 1\nsaveDataCfg_tiff_fix_scale 0"
                                     << "save"
                                     << "TiffFixedScale"
                                     << "0";
        // Again six significant digits, this time rounded up: the dropped 7 turns ...456 into
        // ...457.
        QTest::newRow("scale min") << "saveDataCfg_tiff_scale_min -0.1234567"
                                   << "save"
                                   << "TiffScaleMin"
                                   << "-0.123457";
        QTest::newRow("scale max") << "saveDataCfg_tiff_scale_max 2e3"
                                   << "save"
                                   << "TiffScaleMax"
                                   << "2000";
        QTest::newRow("as analyzed") << "saveDataCfg_tiff_as_analyzed 1"
                                     << "save"
                                     << "TiffAsAnalyzed"
                                     << "1";
        QTest::newRow("csv") << "saveDataCfg_text_as_ssv\nsaveDataCfg_text_as_csv"
                             << "save"
                             << "DataCommaSeparated"
                             << "1";
        QTest::newRow("ssv") << "saveDataCfg_text_as_csv\nsaveDataCfg_text_as_ssv"
                             << "save"
                             << "DataSpaceSeparated"
                             << "1";
        QTest::newRow("xyz then vals") << "saveDataCfg_text_as_xyz\nsaveDataCfg_text_as_vals"
                                       << "save"
                                       << "DataValValVal"
                                       << "1";
        QTest::newRow("LCF mode 1") << "analyzer_set_LCF_mode 1"
                                    << "analyzer"
                                    << "MLCF"
                                    << "1";
        // As with the yes/no options, anything other than 1 selects the plain form, so 2 takes the
        // check away from MLCF.
        QTest::newRow("LCF mode 2 is LCF") << "analyzer_set_LCF_mode 1\nanalyzer_set_LCF_mode 2"
                                           << "analyzer"
                                           << "MLCF"
                                           << "0";
        QTest::newRow("image type ratio") << "analyzer_select_image_type 1"
                                          << "analyzer"
                                          << "SelRatio"
                                          << "1";
        // An id that belongs to no button leaves the earlier choice checked. The analysis mode
        // below follows the same rule for 3.
        QTest::newRow("image type beyond") << "analyzer_select_image_type 1\nanalyzer_select_image_type 5"
                                           << "analyzer"
                                           << "SelRatio"
                                           << "1";
        QTest::newRow("ra energy") << "analyzer_set_ra_energy 7112.5"
                                   << "analyzer"
                                   << "RAAtEV"
                                   << "7112.5";
        QTest::newRow("ra factor") << "analyzer_set_ra_factor 1.25"
                                   << "analyzer"
                                   << "RAFactor"
                                   << "1.25";
        QTest::newRow("fixed scale") << "analyzer_set_fixed_scale 1"
                                     << "analyzer"
                                     << "FixedScale"
                                     << "1";
        // One command writes the limit of both maps. A row can look at only one field, so the same
        // script appears twice, and the scale_min word is tested in the same way.
        QTest::newRow("scale max: dMut") << "analyzer_set_scale_max 2"
                                         << "analyzer"
                                         << "DMutScaleMax"
                                         << "2";
        QTest::newRow("scale max: ratio") << "analyzer_set_scale_max 2"
                                          << "analyzer"
                                          << "RatioScaleMax"
                                          << "2";
        QTest::newRow("scale min word: dMut") << "analyzer_set_scale_min abc"
                                              << "analyzer"
                                              << "DMutScaleMin"
                                              << "0";
        QTest::newRow("scale min word: ratio") << "analyzer_set_scale_min abc"
                                               << "analyzer"
                                               << "RatioScaleMin"
                                               << "0";
        QTest::newRow("dMut max") << "analyzer_set_dMut_scale_max 3"
                                  << "analyzer"
                                  << "DMutScaleMax"
                                  << "3";
        QTest::newRow("dMut min") << "analyzer_set_dMut_scale_min -1"
                                  << "analyzer"
                                  << "DMutScaleMin"
                                  << "-1";
        QTest::newRow("ratio max") << "analyzer_set_ratio_scale_max 4"
                                   << "analyzer"
                                   << "RatioScaleMax"
                                   << "4";
        QTest::newRow("ratio min") << "analyzer_set_ratio_scale_min 0.5"
                                   << "analyzer"
                                   << "RatioScaleMin"
                                   << "0.5";
        QTest::newRow("panel plot normalize") << "analyzer_view_normalize 1"
                                              << "aplot"
                                              << "Normalized"
                                              << "1";
        QTest::newRow("panel plot correction") << "analyzer_view_enerugy_correction 1"
                                               << "aplot"
                                               << "ECorrect"
                                               << "1";
        QTest::newRow("mode elements") << "analyzer_select_analysis_mode 2"
                                       << "analyzer"
                                       << "DoElemA"
                                       << "1";
        QTest::newRow("mode beyond") << "analyzer_select_analysis_mode 1\nanalyzer_select_analysis_mode 3"
                                     << "analyzer"
                                     << "DoRAA"
                                     << "1";
        QTest::newRow("target elements") << "analyzer_target_elements \"Fe Ni\""
                                         << "analyzer"
                                         << "AElemNames"
                                         << "Fe Ni";
        QTest::newRow("sort by number") << "analyzer_elems_sort_by_an 1"
                                        << "analyzer"
                                        << "SortByANo"
                                        << "1";
        // Six significant digits once more. The dropped digit is a 5 and the last one kept stays
        // 4.
        QTest::newRow("corr th") << "analyzer_elems_set_corr_th 0.9512345"
                                 << "analyzer"
                                 << "CorTh"
                                 << "0.951234";
        // The background commands take their value from the second argument. The first is there
        // only to fill its place, so any word will do.
        QTest::newRow("bg dMut") << "analyzer_elems_bg_dMut any 0.25"
                                 << "analyzer"
                                 << "BGVDMut"
                                 << "0.25";
        QTest::newRow("bg dMutR") << "analyzer_elems_bg_dMutR any 2"
                                  << "analyzer"
                                  << "BGVDMutR"
                                  << "2";
        QTest::newRow("bg dE") << "analyzer_elems_bg_dE any -3"
                               << "analyzer"
                               << "BGVDE"
                               << "-3";
        // With a single argument the second one is missing, and it reads as 0. The 5 must not be
        // taken as the value.
        QTest::newRow("bg ROI second argument") << "analyzer_elems_bg_ROI 5"
                                                << "analyzer"
                                                << "BGVROI"
                                                << "0";
        QTest::newRow("bg NROI") << "analyzer_elems_bg_NROI x 1e-3"
                                 << "analyzer"
                                 << "BGVNROI"
                                 << "0.001";
        // The counterpart of the row that goes from xyz to vals. Together they show that the
        // switch works in both directions, whichever form is the default.
        QTest::newRow("vals then xyz") << "saveDataCfg_text_as_vals\nsaveDataCfg_text_as_xyz"
                                       << "save"
                                       << "DataXYVal"
                                       << "1";
    }
    void fieldCommands()
    {
        QFETCH(QString, script);
        QFETCH(QString, target);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Body body;
        const bool panel = target == QLatin1String("i1") || target == QLatin1String("i0");
        // For targets that are not data-file panels this name is never used, since the comparison
        // of the other panel is skipped for them.
        const QString other = target == QLatin1String("i1") ? QStringLiteral("i0") : QStringLiteral("i1");
        QWidget* w = field(body, target, name);
        QVERIFY2(w, qPrintable(name));
        // Taken before the run, because the panels' starting values are not known here. What
        // counts is that the other panel does not change, not which value it holds.
        const QString otherBefore = panel ? stateOf(field(body, other, name)) : QString();
        QVERIFY(run(body, script));
        QCOMPARE(stateOf(w), expected);
        if (panel)
            QCOMPARE(stateOf(field(body, other, name)), otherBefore);
    }

    // A load line completes when its whole list has been read, so the next line already sees
    // the frames; MODE decides replace or add, and a line with no file changes nothing.
    void loadsCompleteWhenRead()
    {
        Body body;
        const QStringList f = frames(4);
        QVERIFY(f.count() == 4);
        const QString broken = path(QStringLiteral("broken.tif"));
        QVERIFY(writeBrokenFrame(broken));
        QVector<int> counts;
        // Each completion records both stack sizes in one number, ten times the I1 frames plus the
        // I0 frames. The numbers are read at the very moment a line completes, so a line that
        // completed before its files were read would leave too small a value.
        connect(&body, &Body::finishBatchExec, &body, [&] { counts << body.i1Stack().frames().count() * 10 + body.i0Stack().frames().count(); });

        const QString script = calcEnergies(QStringLiteral("i1"), 7000, 2.5)
            + QStringLiteral("load_I1_files new %1 %2 %3\n"
                             "load_I1_files ADD %4 %5\n"
                             "load_I1_files %1 %2\n"
                             "load_I1_files NeW %1\n"
                             "load_I1_files new\n"
                             "load_I0_files New %1 %2")
                  .arg(quoted(f[0]), quoted(f[1]), quoted(f[2]), quoted(f[3]), quoted(broken));
        QVERIFY(run(body, script));
        // The five energy lines are left out. Three new frames give 30. ADD brings one frame, as
        // the broken file adds none: 40. In the third line the first path stands where the mode
        // belongs, so it means add and only the second path is loaded: 50. NeW replaces
        // everything: 10. "new" without a file changes nothing: 10. Two I0 frames make it 12.
        QCOMPARE(counts.mid(5), QVector<int>({ 30, 40, 50, 10, 10, 12 }));
        QCOMPARE(body.i1Stack().frames()[0]->fileName, f[0]);
        QCOMPARE(body.i1Stack().frames()[0]->energy, 7000.0);
        QVERIFY(!body.i1Stack().isLoading() && !body.i0Stack().isLoading());

        // A load of the panel afterwards is no batch line's: it completes nothing.
        QSignalSpy done(&body, &Body::finishBatchExec);
        // Tied to the loader before the load starts, so its end cannot be missed.
        LoadEnd end(body.i1Stack().loader());
        QSignalSpy ended(&end, &LoadEnd::done);
        // The flag asks for replacement: the stack held one frame and has four afterwards, where
        // adding would have made five.
        body.readI1Files(f, true);
        QVERIFY(ended.wait(20000));
        // Delivers events still queued after the load's end. A completion wrongly sent for this
        // load would then be in the count tested next.
        QCoreApplication::processEvents();
        QCOMPARE(done.count(), 0);
        QCOMPARE(body.i1Stack().frames().count(), 4);
    }

    // The directory's files that match a pattern, regardless of case, in name order; hidden files,
    // directories and other names are left out. A directory written without its closing
    // separator still names its own files, never its neighbours ("scan" + "A.TIF").
    void loadOfPattern_data()
    {
        QTest::addColumn<QString>("dirArg");
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QStringList>("loaded");
        QTest::newRow("one filter") << "scan/"
                                    << "*.tif" << QStringList({ "A.TIF", "b.tif", "c.tif" });
        QTest::newRow("two filters") << "scan/"
                                     << "a* C*" << QStringList({ "A.TIF", "c.tif" });
        // With no filter notes.txt is listed too, but its content is not a readable frame, so only
        // the three real frames get into the stack.
        QTest::newRow("no filter: every file") << "scan/"
                                               << "" << QStringList({ "A.TIF", "b.tif", "c.tif" });
        QTest::newRow("no closing separator") << "scan"
                                              << "*.tif" << QStringList({ "A.TIF", "b.tif", "c.tif" });
        QTest::newRow("nothing matches") << "scan/"
                                         << "*.img" << QStringList();
        // A folder that does not exist gives an empty list. The line still has to complete, or the
        // run would hit its timeout.
        QTest::newRow("no such directory") << "none/"
                                           << "*.tif" << QStringList();
    }
    void loadOfPattern()
    {
        QFETCH(QString, dirArg);
        QFETCH(QString, filters);
        QFETCH(QStringList, loaded);
        QTemporaryDir top;
        QVERIFY(top.isValid());
        QDir d(top.path());
        // Creates the scan folder and in it a folder called d.tif, which matches *.tif by name but
        // must not be taken for a file.
        QVERIFY(d.mkpath(QStringLiteral("scan/d.tif")));
        // Written out of order, so the expected order has to come from sorting. The name with a
        // leading dot is the hidden file that the filters must pass over.
        for (const char* n : { "b.tif", "A.TIF", "c.tif", ".h.tif" })
            QVERIFY(writeRampFrame(d.filePath(QStringLiteral("scan/") + QLatin1String(n)), 8, 6, 1000));
        QVERIFY(writeBrokenFrame(d.filePath(QStringLiteral("scan/notes.txt"))));
        // The neighbour a run-together path would name, 3 x 3 so that it shows.
        QVERIFY(writeRampFrame(d.filePath(QStringLiteral("scanA.TIF")), 3, 3, 1000));

        Body body;
        // The filters go in without quotes, so "a* C*" becomes two arguments, while the folder
        // stays one argument even with a space in its path.
        QVERIFY(run(body, QStringLiteral("load_I1_files_of_pattern new %1 %2").arg(quoted(d.filePath(dirArg)), filters)));
        QStringList names;
        for (const TiffData* frame : body.i1Stack().frames()) {
            names << QFileInfo(frame->fileName).fileName();
            // The frames in the folder are 8 wide and the neighbour scanA.TIF is 3 wide. A wrongly
            // joined path is thus noticed by size as well as by name.
            QCOMPARE(frame->width, 8u);
        }
        QCOMPARE(names, loaded);
        // Tested only when something was loaded, since an empty stack has no first frame. The
        // expected folder has no closing separator, whichever way the script wrote it.
        if (!loaded.isEmpty())
            QCOMPARE(QFileInfo(body.i1Stack().frames()[0]->fileName).absolutePath(), d.filePath(QStringLiteral("scan")));
    }

    // Each stack command acts on its own stack only: the I0 pattern load fills I0 and completes
    // once the listed files are read, and each clear empties its stack and leaves the other.
    void stackCommandsKeepToTheirStack()
    {
        QTemporaryDir top;
        QVERIFY(top.isValid());
        QDir d(top.path());
        QVERIFY(d.mkdir(QStringLiteral("i0")));
        for (const char* n : { "b.tif", "a.tif", "c.tif" })
            QVERIFY(writeRampFrame(d.filePath(QStringLiteral("i0/") + QLatin1String(n)), 8, 6, 500));
        const QStringList f = frames(2, QStringLiteral("k"));
        QVERIFY(f.count() == 2);

        Body body;
        QVector<int> counts; // 10 x I1 frames + I0 frames, at each completion
        connect(&body, &Body::finishBatchExec, &body, [&] { counts << body.i1Stack().frames().count() * 10 + body.i0Stack().frames().count(); });
        QVERIFY(run(body,
            QStringLiteral("load_I1_files new %1 %2\nload_I0_files_of_pattern new %3 *.TIF\nclear_I0_files\n"
                           "load_I0_files_of_pattern add %3\nclear_I1_files")
                .arg(quoted(f[0]), quoted(f[1]), quoted(d.filePath(QStringLiteral("i0/"))))));
        // Two I1 frames give 20. The upper-case *.TIF finds the three lower-case files: 23.
        // Clearing I0 leaves 20, and the load without a filter brings the three back: 23. Clearing
        // I1 leaves 3. A command acting on the wrong stack would change the other digit.
        QCOMPARE(counts, QVector<int>({ 20, 23, 20, 23, 3 }));
        QStringList names;
        for (const TiffData* frame : body.i0Stack().frames())
            names << QFileInfo(frame->fileName).fileName();
        QCOMPARE(names, QStringList({ "a.tif", "b.tif", "c.tif" }));
        // The panel's list of selected files must be emptied along with the stack.
        QVERIFY(body.SelectI1Files->Selected->count() == 0);
    }

    // quit closes the windows and completes nothing: no later line is sent.
    void quitEndsTheRun()
    {
        Body body;
        // run() does not fit here: it would wait for three completions, and only the first line
        // sends one. The end of the run is recognised by the window's finishing signal instead.
        QSignalSpy finishing(&body, &Body::finishing);
        QSignalSpy done(&body, &Body::finishBatchExec);
        body.batchWindow()->BatchCmds->setPlainText(QStringLiteral("skip_i1 3\nQUIT\nskip_i1 9"));
        body.batchWindow()->Exec->click();
        QVERIFY(finishing.wait(20000));
        // This wait is meant to time out: 300 ms without another completion show that neither QUIT
        // nor the line after it sent one. The count of 1 below belongs to the first line.
        QVERIFY(!done.wait(300));
        QCOMPARE(done.count(), 1);
        QCOMPARE(body.SelectI1Files->Skip->text(), QStringLiteral("3"));
    }

    void viewModes_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<int>("checked");
        QTest::newRow("I1") << "0" << 0;
        QTest::newRow("I0") << "1" << 1;
        QTest::newRow("shift map") << "2" << 2;
        QTest::newRow("result map") << "3" << 3;
        // For an id without a button the expected 1 is the mode set by the first line of the
        // script, so the choice has to stay as it was.
        QTest::newRow("no such id") << "4" << 1;
        QTest::newRow("negative") << "-1" << 1;
        QTest::newRow("word reads 0") << "I1" << 0;
    }
    void viewModes()
    {
        QFETCH(QString, arg);
        QFETCH(int, checked);
        Body& body = sharedBody(); // each row sets a mode of its own first
        QVERIFY(run(body, QStringLiteral("select_disp_image 1\nselect_disp_image ") + arg));
        QCOMPARE(body.viewModes().checkedId(), checked);
    }

    // Frames, cursor, area and zoom of the image display, on a shown window.
    void displayCommands()
    {
        Body body;
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        const QStringList f = frames(3, QStringLiteral("d"));
        QVERIFY(f.count() == 3);
        QVERIFY(run(body,
            calcEnergies(QStringLiteral("i1"), 7000, 10)
                + QStringLiteral("show_latest_i1 0\nload_I1_files new %1 %2 %3\nseek_image 1\nseek_image 7\nseek_image -1")
                      .arg(quoted(f[0]), quoted(f[1]), quoted(f[2]))));
        // Three frames have the indexes 0 to 2, so 7 and -1 both leave frame 1 shown. The pointers
        // are compared: the display shows the stack's own frame and not a copy, so it depends on
        // the stack keeping that frame.
        QCOMPARE(body.dispA->tiffData, body.i1Stack().frames()[1]);
        QCOMPARE(body.dispA->viewW, QRectF(0, 0, 8, 6));
        body.repaint();

        // The cursor goes where a mouse move to that pixel takes it.
        QVERIFY(run(body, QStringLiteral("set_band_w 1\nset_band_h 1\nmove_position 3 2")));
        QCOMPARE(body.cursorPixel().x(), 3);
        QCOMPARE(body.cursorPixel().y(), 2);
        const QVector<double> viaBatch = pointsOf(body.spectrumWindow()->mainSpectrum.points);
        // Two numbers for each of the three frames' points.
        QCOMPARE(viaBatch.count(), 6);
        // Moves the plot to another pixel in between. Without this step the last comparison would
        // hold even if the call for (3, 2) did nothing.
        body.showXafsSpectrum(0, 0);
        QVERIFY(pointsOf(body.spectrumWindow()->mainSpectrum.points) != viaBatch);
        body.showXafsSpectrum(3.0, 2.0);
        QCOMPARE(pointsOf(body.spectrumWindow()->mainSpectrum.points), viaBatch);

        QVERIFY(run(body, QStringLiteral("select_region 6 5 2 1")));
        QVERIFY(body.dispA->areaSelected);
        // The area keeps its corners in the order given: from 6 to 2 is a width of -4, from 5 to 1
        // a height of -4. Code that reads selectedArea has to expect negative sizes.
        QCOMPARE(body.dispA->selectedArea, QRectF(6, 5, -4, -4));
        QVERIFY(run(body, QStringLiteral("select_region 1 1 5 4\nzoom_in")));
        // The second corner counts as an end and not as a size: from 1 to 5 is 4 wide, from 1 to 4
        // is 3 high.
        QCOMPARE(body.dispA->viewW, QRectF(1, 1, 4, 3));
        QVERIFY(run(body, QStringLiteral("scale_reset")));
        QCOMPARE(body.dispA->viewW, QRectF(0, 0, 8, 6));
    }

    // Arguments at the ends of the int range reach the display and the cursor without harm.
    void extremeArguments()
    {
        Body body;
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        const QStringList f = frames(2, QStringLiteral("x"));
        QVERIFY(run(body, QStringLiteral("load_I1_files new %1 %2\nseek_image 0").arg(quoted(f[0]), quoted(f[1]))));
        body.repaint();
        // The region spans 4294967295 in each direction, more than an int can hold, so a
        // difference taken in int would overflow. The second move_position runs while the extreme
        // block sizes are set, so the block around an ordinary pixel is worked out with them as
        // well.
        QVERIFY(run(body,
            QStringLiteral("select_region -2147483648 -2147483648 2147483647 2147483647\nzoom_in\nscale_reset\n"
                           "move_position 2147483647 -2147483648\nset_band_w 2147483647\nset_band_h -2147483648\nmove_position 3 2\n"
                           "seek_image -2147483648\nseek_image 2147483647")));
        // scale_reset has to bring back the whole frame after the huge zoom, and the two
        // impossible indexes must leave frame 0 shown.
        QCOMPARE(body.dispA->viewW, QRectF(0, 0, 8, 6));
        QCOMPARE(body.dispA->tiffData, body.i1Stack().frames()[0]);
    }

    // The spectrum plot writes its spectra under the name given.
    void saveSpectra()
    {
        Body body;
        const QStringList f = frames(3, QStringLiteral("s"));
        // The script ends in a line break, so run() also waits for the empty last line.
        QVERIFY(run(
            body, calcEnergies(QStringLiteral("i1"), 7000, 10) + QStringLiteral("load_I1_files new %1 %2 %3\n").arg(quoted(f[0]), quoted(f[1]), quoted(f[2]))));
        // The spectrum is put in the plot by a direct call, so the save has three points to write,
        // one for each frame.
        body.showXafsSpectrum(3.0, 2.0);
        QVERIFY(body.spectrumWindow()->mainSpectrum.points.count() == 3);
        const QString base = path(QStringLiteral("plot"));
        QVERIFY(run(body, QStringLiteral("save_spectra ") + quoted(base)));
        // The command takes a base name, and the saver adds the ending "-T.dat" itself.
        QFile t(base + QStringLiteral("-T.dat"));
        QVERIFY(t.open(QIODevice::ReadOnly));
        // The second frame's energy, 7000 + 1 * 10, shows that the file holds the energies of this
        // stack.
        QVERIFY(t.readAll().contains("7010"));
    }

    // A whole calibration by script: energies, block size, stack, standard, run, and the map
    // saved, cleared and read back. Frames as the calibration's own tests: 9 x 3 pixels, three
    // 3 x 3 blocks whose edge lies 10 eV apart, so the map holds -10, 0 and 10 eV.
    void calibrationScript()
    {
        const QStringList names = writeCalibFrames(QDir(dir.path()), QStringLiteral("c"));
        QCOMPARE(names.size(), 4);
        const QString std = path(QStringLiteral("std.dat"));
        QVERIFY(writeBytes(std, calibStandard));
        const QString map = path(QStringLiteral("calibrated"));

        Body body;
        // The order matters. Energies and block size are set before the load, the standard is read
        // before calib_exec, and the map is saved before it is cleared. calib_exec may complete
        // only when the map is finished, because the next line already writes it.
        QVERIFY(run(body,
            calcEnergies(QStringLiteral("i1"), 7000, 10)
                + QStringLiteral("set_band_w 1\nset_band_h 1\nload_I1_files new %1 %2 %3 %4\nseek_image 0\ncalib_show_window\n"
                                 "calib_load_std %5\ncalib_exec\ncalib_save_map %6\ncalib_clear_map")
                      .arg(quoted(names[0]), quoted(names[1]), quoted(names[2]), quoted(names[3]), quoted(std), quoted(map))));
        QVERIFY(body.calibrationPanel()->isVisible());
        QCOMPARE(body.calibrationStandard().size(), 4);
        // A width of 0 marks the cleared map. The file was written before and is still there, as
        // the next check shows.
        QCOMPARE(body.energyShiftMap().area.W, 0);
        QVERIFY(QFileInfo::exists(map + QStringLiteral(".emp")));

        // Loading needs the full file name, while saving added ".emp" to a name without it.
        QVERIFY(run(body, QStringLiteral("calib_load_map ") + quoted(map + QStringLiteral(".emp"))));
        // x / 3 is an integer division giving the block number: x from 0 to 2 expects -10 eV, 3 to
        // 5 expects 0, and 6 to 8 expects 10. All pixels are checked, since the map read back must
        // hold each block's value across its full 3 x 3 area.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x)
                QCOMPARE_NEAR(body.energyShiftMap().valueAt(x, y), 10.0 * (x / 3 - 1), 1e-5, 1e-3);
    }

    void saveOptionMessages()
    {
        Body body;
        // Set up before the run, because the two messages are sent while the lines execute.
        MessageCapture capture;
        QVERIFY(run(body, QStringLiteral("saveDataCfg_save_as_tiff\nsaveDataCfg_save_as_text\nsaveDataCfg_show_window")));
        QVERIFY(capture.messages().contains(QStringLiteral("setting save as tiff")));
        QVERIFY(capture.messages().contains(QStringLiteral("setting save as text")));
        QVERIFY(body.saveOptions()->isVisible());
    }

    // A mapping line stays in flight until its mapping has ended (LCF, elements) or completes after
    // the whole walk (residual absorption); with no frame loaded each completes at once. In both
    // cases the next line runs only afterwards and nothing is reported.
    // An area analysis asked for while a load of the stacks is still arriving would read half a
    // stack, and a load or clear during a run would change what it reads: each is refused with its
    // debug line, and a batch line asking for it completes at once with its "Err:" in the log.
    void refusedBesideOtherWork_data()
    {
        QTest::addColumn<bool>("duringLoad"); // else during a mapping of the button
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        // The %1 here is filled at once with the kind of work refused. The %1 in the load line
        // further down stays until the test puts a frame's path there.
        const QString loading = QStringLiteral("A load is running: no %1 until it ends");
        const QString mapping = QStringLiteral("An area analysis is running: no %1 until it ends");
        QTest::newRow("LCF mapping during a load") << true << "analyzer_exec_LCF" << loading.arg("mapping");
        QTest::newRow("element mapping during a load") << true << "analyzer_exec_elems" << loading.arg("mapping");
        QTest::newRow("residual absorption during a load") << true << "analyzer_exec_ra" << loading.arg("residual-absorption mapping");
        QTest::newRow("calibration during a load") << true << "calib_exec" << loading.arg("calibration");
        QTest::newRow("load during a mapping") << false << "load_I1_files add %1" << mapping.arg("load");
        QTest::newRow("clear during a mapping") << false << "clear_I0_files" << mapping.arg("clear");
    }
    void refusedBesideOtherWork()
    {
        QFETCH(bool, duringLoad);
        QFETCH(QString, line);
        QFETCH(QString, message);
        Body body;
        const QStringList f = frames(3, QStringLiteral("r"));
        QCOMPARE(f.size(), 3);
        // Made before readI1Files, so that the end of even a very quick load is counted.
        LoadEnd end(body.i1Stack().loader());
        QSignalSpy loaded(&end, &LoadEnd::done);
        body.readI1Files(f, true);
        // In the mapping rows the load has to end first, since a mapping started beside it would
        // itself be refused. In the load rows nothing between readI1Files and the command
        // processes events. Keep it that way: a wait added there could let the load end before the
        // command is tried.
        if (!duringLoad) {
            QVERIFY(loaded.wait(20000));
            QCoreApplication::processEvents();
            body.startLCF2DAnalysis();
            QVERIFY(body.areaRuns());
        }
        body.batchWindow()->clearLog();
        CmdLine cmd;
        // Lines without a %1 come through arg unchanged. The command then goes straight to the
        // window's slot, without the interpreter, so exactly one completion belongs to it.
        cmd.setLine(line.arg(quoted(f[0])));
        QSignalSpy done(&body, &Body::finishBatchExec);
        {
            // The inner block limits the capture to this one call, and the refusal has to be given
            // exactly once in it.
            MessageCapture capture;
            body.execCmdSlot(cmd, false);
            QCOMPARE(MessageCapture::messages().count(message), 1);
        }
        // No event loop has run since the call, so the refused command must have completed inside
        // the slot itself.
        QCOMPARE(done.count(), 1);
        QCOMPARE(body.batchWindow()->BatchLogs->toPlainText(), QStringLiteral("Err: %1\n").arg(cmd.runLine));
        // In the load rows no mapping may have started. In the other rows the mapping must still
        // be running, untouched by the refused load or clear.
        QCOMPARE(body.areaRuns(), !duringLoad);
        QVERIFY(!body.i0Stack().isLoading());
        // The other work is brought to its end before the window is destroyed. The load may
        // already have ended, and a wait sees only later signals, so the count is looked at first.
        QVERIFY(duringLoad ? loaded.count() == 1 || loaded.wait(20000) : waitForArea(body));
        QCoreApplication::processEvents();
        // Three frames remain: the refused add brought no fourth.
        QCOMPARE(body.i1Stack().frames().count(), 3);
        // The end of the load or mapping started outside the script must not count as a second
        // completion of the batch line.
        QCOMPARE(done.count(), 1);
    }

    void mappingLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("withFrames");
        // Six rows in all: each of the three analyses with an empty stack and with four frames.
        for (bool withFrames : { false, true }) {
            const char* tag = withFrames ? "frames" : "no frame";
            QTest::newRow(qPrintable(QStringLiteral("LCF, %1").arg(tag))) << "analyzer_exec_LCF" << withFrames;
            QTest::newRow(qPrintable(QStringLiteral("elements, %1").arg(tag))) << "analyzer_exec_elems" << withFrames;
            QTest::newRow(qPrintable(QStringLiteral("residual, %1").arg(tag))) << "analyzer_exec_ra" << withFrames;
        }
    }
    void mappingLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, withFrames);
        Body body;
        QString script = QStringLiteral("set_band_w 1\nset_band_h 1\n");
        if (withFrames) {
            const QStringList f = frames(4, QStringLiteral("m"));
            QCOMPARE(f.size(), 4);
            script += calcEnergies(QStringLiteral("i1"), 7000, 10)
                + QStringLiteral("load_I1_files new %1 %2 %3 %4\nseek_image 0\n").arg(quoted(f[0]), quoted(f[1]), quoted(f[2]), quoted(f[3]));
        }
        // The skip line behind the mapping is the probe: it runs only if the mapping line
        // completed, and run() waits for it as well.
        QVERIFY(run(body, script + line + QStringLiteral("\nskip_i1 4")));
        // Had the line completed when its mapping merely started, an analysis could still be
        // running at this point.
        QVERIFY(!body.areaRuns());
        QCOMPARE(body.SelectI1Files->Skip->text(), QStringLiteral("4"));
        const QString log = body.batchWindow()->BatchLogs->toPlainText();
        QVERIFY2(!log.contains(QStringLiteral("Err:")), qPrintable(log));
        // An empty result map has a width of 0, so this shows that the residual-absorption walk
        // did fill its map before the line completed.
        if (withFrames && line == QLatin1String("analyzer_exec_ra"))
            QVERIFY(body.analysisPanel()->raDMutMap.area.W > 0);
    }

    // Lines whose work could not be done are reported with their text, complete at once and the
    // run goes on: files not written or not read.
    void reportedLines_data()
    {
        // The rows share a window, and several depend on what it lacks: no frame shown, no current
        // map, no edge energy. A row or another test that loads a frame or sets the edge energy in
        // the shared window would make these saves succeed. The last row uses a folder that can be
        // written to, so only the missing edge energy stands in its way.
        QTest::addColumn<QString>("line");
        QTest::newRow("image with nothing shown") << "save_image %1/shot.png";
        QTest::newRow("image with number, nothing shown") << "save_image_w_num %1/shot.png 3";
        QTest::newRow("map with no current map") << "save_data %1/map";
        QTest::newRow("tiff with no current map") << "save_data_as_tiff %1/map";
        QTest::newRow("map file missing") << "calib_load_map %1/none.emp";
        QTest::newRow("map file not writable") << "calib_save_map %1/no/such/dir/map";
        QTest::newRow("map without an edge energy to record") << "calib_save_map %1/map";
    }
    void reportedLines()
    {
        QFETCH(QString, line);
        line = line.arg(dir.path());
        Body& body = sharedBody(); // nothing is written or read
        QVERIFY(run(body, line + QStringLiteral("\nskip_i1 4")));
        // From the second row on the shared window already holds this 4. The end of the log,
        // checked below, is what shows that the skip line ran again in this row.
        QCOMPARE(body.SelectI1Files->Skip->text(), QStringLiteral("4"));
        const QString log = body.batchWindow()->BatchLogs->toPlainText();
        // The closing line break is part of the search, so the log must hold the whole line and
        // not just its beginning.
        QVERIFY2(log.contains(QStringLiteral("Err: ") + line + QStringLiteral("\n")), qPrintable(log));
        QVERIFY(log.endsWith(QStringLiteral("skip_i1 : 4\n")));
    }

    // Saving what is shown: the screenshot, the same with a number, and no error line.
    void savesImages()
    {
        Body body;
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        const QStringList f = frames(1, QStringLiteral("i"));
        const QString shot = path(QStringLiteral("shot.png"));
        // A frame has to be on display before save_image, which otherwise logs an error. The
        // number is used as written: "07" keeps its zero and goes before the ending, giving
        // shot-07.png.
        QVERIFY(run(body, QStringLiteral("load_I1_files new %1\nseek_image 0\nsave_image %2\nsave_image_w_num %2 07").arg(quoted(f[0]), quoted(shot))));
        QVERIFY(QImage(shot).size().isValid());
        QVERIFY(QImage(path(QStringLiteral("shot-07.png"))).size().isValid());
        QVERIFY(!body.batchWindow()->BatchLogs->toPlainText().contains(QStringLiteral("Err:")));
    }

    // Saving the analysis panel's maps: row 0 (shown at start, in use through its command) holds
    // 0.5, 1, 1.5, 2.5 in the 3 x 3 blocks of a 6 x 6 grid, walk order; only its amount map has an
    // image. Per-block samples over the map's own range 0.5 .. 2.5: 0, 0.25 -> 16383(.75),
    // 0.5 -> 32767(.5), 65535.
    void savesMaps()
    {
        const QString ref = referenceFile();
        QVERIFY(!ref.isEmpty());
        Body body;
        Analyzed2DRes* amount = body.analysisPanel()->lcfRefs[0]->maps[0];
        // A half width of 1 makes blocks of 3 pixels, so the 6 x 6 grid has 2 x 2 of them, one for
        // each of the four values.
        walkWholeGrid(*amount, 6, 6, 1);
        fillBlocksInOrder(*amount, { 0.5, 1, 1.5, 2.5 });
        amount->genImg();

        QDir out(path(QStringLiteral("maps")));
        QVERIFY(out.mkpath(QStringLiteral(".")));
        const QString d = out.path();
        // The first line puts row 0 in use with a real file. save_data then runs twice under
        // different options, once as text and once as TIFF, so each group of option lines has to
        // stand before its save.
        QVERIFY(run(body,
            QStringLiteral("analyzer_set_LCF_std 0 1 0 %1 \"\"\nsaveDataCfg_save_as_text\nsaveDataCfg_text_as_ssv\nsaveDataCfg_text_as_vals\n"
                           "save_data %2\nsaveDataCfg_save_as_tiff\nsaveDataCfg_tiff_fix_scale 0\nsaveDataCfg_tiff_as_analyzed 1\n"
                           "save_data %3\nsave_data_as_tiff %4\nsave_all_images %5")
                .arg(quoted(ref), quoted(d + "/res"), quoted(d + "/r.png"), quoted(d + "/t"), quoted(d + "/m.png"))));
        QVERIFY2(!body.batchWindow()->BatchLogs->toPlainText().contains(QStringLiteral("Err:")), qPrintable(body.batchWindow()->BatchLogs->toPlainText()));
        // Each name carries the row's number, 0. An ending given in the script is replaced where
        // the format calls for it: r.png becomes r-0.tif, with its colour bar beside it as a PNG.
        // save_all_images adds the map's number after the row's.
        QCOMPARE(out.entryList(QDir::Files, QDir::Name), QStringList({ "m-0-0.png", "r-0--cBar.png", "r-0.tif", "res-0.dat", "t-0.tif" }));
        QFile text(out.filePath(QStringLiteral("res-0.dat")));
        QVERIFY(text.open(QIODevice::ReadOnly));
        // One number for each block and not for each pixel: two lines of two, separated by spaces
        // as the ssv option asks.
        QCOMPARE(text.readAll(), QByteArray("0.5 1\n1.5 2.5\n"));
        for (const char* name : { "r-0.tif", "t-0.tif" }) {
            TiffData f;
            QVERIFY(f.load(out.filePath(QLatin1String(name))));
            // With "as analyzed" set, a block becomes a single sample, hence 2 x 2. Both ways of
            // saving a TIFF follow the same options and must give the same samples.
            QCOMPARE(int(f.width), 2);
            QCOMPARE(int(f.height), 2);
            QCOMPARE(QVector<double>({ f.sampleAt(0, 0), f.sampleAt(1, 0), f.sampleAt(0, 1), f.sampleAt(1, 1) }), QVector<double>({ 0, 16383, 32767, 65535 }));
        }
        // The image, in contrast to the TIFFs, has one pixel for each pixel of the 6 x 6 grid.
        QCOMPARE(QImage(out.filePath(QStringLiteral("m-0-0.png"))).size(), QSize(6, 6));
    }

    // The result-map saves reach the reference rows: save_data_as_tiff names its file after the
    // row whose Show button the script checked, and save_all_images writes the rows in use (the
    // first two at start, a file counting as chosen). Maps of a 2 x 2 grid, as the savers' own test.
    void savesResultMaps()
    {
        Body body;
        for (int i = 0; i < 2; i++) {
            LCFReference* row = body.analysisPanel()->lcfRefs[i];
            // Set directly, so the row counts as having a file without one being read.
            row->XFS->fileChosen = true;
            for (Analyzed2DRes* m : row->maps) {
                walkWholeGrid(*m, 2, 2, 0);
                // Row 0 has its peak of 10 at (0, 0) and row 1 at (1, 0); the other pixels hold 1.
                // No map is constant, so each has a range to scale its image over.
                fillBlocks(*m, [i](int x, int y) { return x + 2 * y == i ? 10.0 : 1.0; });
                m->genImg();
            }
        }
        QTemporaryDir out;
        QVERIFY(out.isValid());
        QVERIFY(run(body,
            QStringLiteral("analyzer_select_image 1\nsave_data_as_tiff %1\nsave_all_images %2")
                .arg(quoted(out.filePath(QStringLiteral("res.png"))), quoted(out.filePath(QStringLiteral("m.png"))))));
        // The TIFF carries the number of the selected row, 1, while the images are named by row
        // and map, two maps for each of the two rows.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name), QStringList({ "m-0-0.png", "m-0-1.png", "m-1-0.png", "m-1-1.png", "res-1.tif" }));
        QVERIFY(!body.batchWindow()->BatchLogs->toPlainText().contains(QStringLiteral("Err:")));
    }

    // A reference row takes its file, use, shift and background form; a row that does not
    // exist changes nothing.
    void lcfStandards()
    {
        const QString ref = referenceFile();
        QVERIFY(!ref.isEmpty());
        Body body;
        QVERIFY(body.analysisPanel()->lcfRefs.count() >= 1);
        QWidget* row = body.analysisPanel()->lcfRefs[0];
        // A child of that name that does not exist comes out as "?", so a renamed field shows up
        // as a failed comparison.
        auto fieldOfRow = [&](const char* name) { return stateOf(row->findChild<QWidget*>(QLatin1String(name))); };
        // The arguments are row, use, shift, file and background form. Row 99 comes second with a
        // shift of 7, so if it were wrongly mapped to an existing row, the 2.5 expected below
        // would show it.
        QVERIFY(run(body, QStringLiteral("analyzer_set_LCF_std 0 1 2.5 %1 \"\"\nanalyzer_set_LCF_std 99 1 7 %1 0").arg(quoted(ref))));
        QCOMPARE(fieldOfRow("DeltaE"), QStringLiteral("2.5"));
        QCOMPARE(fieldOfRow("IsVictreen"), QStringLiteral("1"));
        // The row is a widget as well as a spectrum, and a widget's size() is its extent on
        // screen. The cast selects the spectrum's size(), which is the number of points read.
        QCOMPARE(static_cast<const XafsSpectrum*>(body.analysisPanel()->lcfRefs[0])->size(), 4);
        QVERIFY(body.analysisPanel()->lcfRefs[0]->use);
        QVERIFY(run(body, QStringLiteral("analyzer_set_LCF_std 0 2 -1 %1 0").arg(quoted(ref))));
        QCOMPARE(fieldOfRow("IsVictreen"), QStringLiteral("0"));
        // A use of 2 takes the row out of use, since only 1 means yes.
        QVERIFY(!body.analysisPanel()->lcfRefs[0]->use);
        QCOMPARE(fieldOfRow("DeltaE"), QStringLiteral("-1"));
    }

    // Element rows named as the panel names them, or by position where the command allows it;
    // choosing the shown or target row hands the panel's current map to the display.
    void elementRows()
    {
        Body body;
        // analyzer_target_elements has to come first, as it creates the rows, Fe-K at position 0
        // and Ni-K at position 1, that the later lines refer to. The line "no_neg 0 1" would check
        // Fe-K's box if positions were accepted there.
        QVERIFY(run(body,
            QStringLiteral("analyzer_target_elements \"Fe Ni\"\nanalyzer_elems_set_use Fe-K 0\nanalyzer_elems_roi Fe-K 7100 7150.5\n"
                           "analyzer_elems_thdmut Ni-K 0.02\nanalyzer_elems_no_neg Ni-K 1\nanalyzer_elems_no_neg Fe-K 0\nanalyzer_elems_no_neg 0 1\n"
                           "analyzer_elems_set_deVs 15\nanalyzer_elems_select_disp_mode 2\nanalyzer_elems_select_show 1")));
        QCOMPARE(body.analysisPanel()->elems.count(), 2);
        auto fieldOf = [&](int i, const char* name) { return stateOf(body.analysisPanel()->elems[i]->findChild<QWidget*>(QLatin1String(name))); };
        QCOMPARE(body.analysisPanel()->elems[0]->Name->text(), QStringLiteral("Fe-K"));
        QCOMPARE(fieldOf(0, "Use"), QStringLiteral("0"));
        QCOMPARE(fieldOf(1, "Use"), QStringLiteral("1"));
        QCOMPARE(fieldOf(0, "ROIs"), QStringLiteral("7100"));
        QCOMPARE(fieldOf(0, "ROIe"), QStringLiteral("7150.5"));
        QCOMPARE(fieldOf(1, "ThDMut"), QStringLiteral("0.02"));
        QCOMPARE(fieldOf(1, "NoNeg"), QStringLiteral("1"));
        QCOMPARE(fieldOf(0, "NoNeg"), QStringLiteral("0")); // no_neg takes names only
        // This command names no row, so the value must arrive in both.
        QCOMPARE(fieldOf(0, "PrePostDE"), QStringLiteral("15"));
        QCOMPARE(fieldOf(1, "PrePostDE"), QStringLiteral("15"));
        QCOMPARE(fieldOf(1, "Show"), QStringLiteral("1"));
        // The pointers are compared: the display draws the panel's own map, so a change of
        // selection has to hand over the new one.
        QCOMPARE(body.dispA->overlayer, body.analysisPanel()->currentResultMap());

        // Here the row for set_use is given by position, so 1 means Ni-K, which was still in use
        // after the first script.
        QVERIFY(run(body, QStringLiteral("analyzer_elems_set_use 1 0\nanalyzer_elems_select_target Fe-K\nanalyzer_elems_set_corr_th 0.5")));
        QCOMPARE(fieldOf(1, "Use"), QStringLiteral("0"));
        QCOMPARE(fieldOf(0, "MainTarget"), QStringLiteral("1"));
        QCOMPARE(body.dispA->overlayer, body.analysisPanel()->currentResultMap());
        QCOMPARE(body.analysisPanel()->corTh, 0.5);
    }

    // The map selection of the panel, and the selection signal the main window follows.
    void resultMapSelection()
    {
        Body body;
        QSignalSpy changed(body.analysisPanel(), &Analyzer::changedSelection);
        // The id is asked from the button group instead of being written as a number. The group
        // returns -1 for a button it does not hold, which the next check catches.
        const int dmut = body.analysisPanel()->refSelGroup->id(body.analysisPanel()->findChild<QAbstractButton*>(QStringLiteral("ShowDMuT")));
        QVERIFY(dmut >= 0);
        // No button has the id 999, so the selection made just before has to survive it.
        QVERIFY(run(body, QStringLiteral("analyzer_show_window\nanalyzer_select_image %1\nanalyzer_select_image 999").arg(dmut)));
        QVERIFY(body.analysisPanel()->isVisible());
        QCOMPARE(body.analysisPanel()->refSelGroup->checkedId(), dmut);
        // A lower limit and not an exact number, so further signals during the run do not fail the
        // test.
        QVERIFY(changed.count() >= 2);
        QCOMPARE(body.dispA->overlayer, body.analysisPanel()->currentResultMap());
    }
};

// Supplies main() with the application object that the windows need, then runs the private slots
// in the order they are declared. The moc output has to be included below, because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(BodyExecCmdTest)
#include "BodyExecCmdTest.moc"
