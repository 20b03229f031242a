/*
 * Maps the words of the batch language to the integer codes that the interpreter and the command
 * groups switch on. One start-up call fills two tables, one for control words and one for
 * commands, and the lookups then scan them without locking. That works only because nothing
 * changes the tables once lookups have begun. The codes here and those in CmdCode are written out
 * separately, so a renumbered row must be changed in both places or a word runs another command.
 */
#include "batch/CmdTables.h"

#include "batch/CmdLine.h"

// Each table numbers its rows from 0 on its own: 0 is ":for" here but "clear_I1_files" in
// cmdTable, so a code means something only together with its table.
QVector<CmdEntry> ctrlWordTable;
QVector<CmdEntry> cmdTable;

void initCmdTables()
{
    // Testing cmdTable alone is enough, since both tables are filled in the same call. Without the
    // return, a later call would append every row again while other threads may be reading.
    if (!cmdTable.isEmpty())
        return;
    // The codes run from 0 to 5, just below noCtrlWord at 6. A seventh word with code 6 would be
    // found and still count as no control word unless that constant moves up.
    ctrlWordTable << CmdEntry { 0, ":for" } << CmdEntry { 1, ":next" } << CmdEntry { 2, ":echo" } << CmdEntry { 3, ":rem_start" } << CmdEntry { 4, ":rem_end" }
                  << CmdEntry { 5, ":end" };

    // The display commands come right after set_fluo_type and the calibration run sits
    // between its load and save commands; row order does not affect lookups.
    const CmdEntry commands[] = {
        { 0, "clear_I1_files" },
        { 1, "clear_I0_files" },
        { 2, "set_i1_energy_pattern" },
        { 3, "set_i0_energy_pattern" },
        { 4, "load_I1_files" },
        { 5, "load_I0_files" },
        { 6, "load_I1_files_of_pattern" },
        { 7, "load_I0_files_of_pattern" },
        { 8, "cut_f_i0" },
        { 9, "cut_f_i1" },
        { 10, "cut_l_i0" },
        { 11, "cut_l_i1" },
        { 12, "skip_i0" },
        { 13, "skip_i1" },
        { 14, "show_latest_i0" },
        { 15, "show_latest_i1" },
        { 16, "eng_by_name_i0" },
        { 17, "eng_by_name_i1" },
        { 18, "eng_by_name_reg_exp_i0" },
        { 19, "eng_by_name_reg_exp_i1" },
        { 20, "eng_by_name_factor_i0" },
        { 21, "eng_by_name_factor_i1" },
        { 22, "eng_by_calc_i0" },
        { 23, "eng_by_calc_i1" },
        { 24, "eng_calc_base_i0" },
        { 25, "eng_calc_base_i1" },
        { 26, "eng_calc_delta_i0" },
        { 27, "eng_calc_delta_i1" },
        { 28, "eng_calc_end_i0" },
        { 29, "eng_calc_end_i1" },
        { 30, "eng_calc_num_i0" },
        { 31, "eng_calc_num_i1" },
        { 32, "eng_calc_even_in_eng_i0" },
        { 33, "eng_calc_even_in_eng_i1" },
        { 34, "eng_calc_even_in_deg_i0" },
        { 35, "eng_calc_even_in_deg_i1" },
        { 36, "eng_calc_disp_unit_i0" },
        { 37, "eng_calc_disp_unit_i1" },
        { 38, "eng_by_ref_i0" },
        { 39, "eng_by_ref_i1" },
        { 40, "set_fluo_type" },
        { 53, "scale_reset" },
        { 54, "zoom_in" },
        { 55, "kurvex_normalize" },
        { 56, "kurvex_enerugy_correction" },
        { 41, "set_band_w" },
        { 42, "set_band_h" },
        { 43, "select_disp_image" },
        { 44, "seek_image" },
        { 45, "save_image" },
        { 46, "save_image_w_num" },
        { 47, "save_all_images" },
        { 48, "save_data" },
        { 49, "save_data_as_tiff" },
        { 50, "move_position" },
        { 52, "select_region" },
        { 51, "save_spectra" },
        { 57, "analyzer_show_window" },
        { 58, "analyzer_set_LCF_std" },
        { 59, "analyzer_set_LCF_mode" },
        { 60, "analyzer_exec_LCF" },
        { 61, "analyzer_select_image" },
        { 62, "analyzer_select_image_type" },
        { 63, "analyzer_set_ra_energy" },
        { 64, "analyzer_set_ra_factor" },
        { 65, "analyzer_exec_ra" },
        { 66, "analyzer_set_fixed_scale" },
        { 67, "analyzer_set_scale_max" },
        { 68, "analyzer_set_scale_min" },
        { 69, "analyzer_set_dMut_scale_max" },
        { 70, "analyzer_set_dMut_scale_min" },
        { 71, "analyzer_set_ratio_scale_max" },
        { 72, "analyzer_set_ratio_scale_min" },
        { 73, "analyzer_view_normalize" },
        { 74, "analyzer_view_enerugy_correction" },
        { 75, "analyzer_target_elements" },
        { 76, "analyzer_select_analysis_mode" },
        { 77, "analyzer_elems_select_target" },
        { 78, "analyzer_elems_select_show" },
        { 79, "analyzer_elems_set_deVs" },
        { 80, "analyzer_elems_set_corr_th" },
        { 81, "analyzer_elems_select_disp_mode" },
        { 82, "analyzer_elems_set_use" },
        { 83, "analyzer_elems_sort_by_an" },
        { 84, "analyzer_elems_roi" },
        { 85, "analyzer_elems_thdmut" },
        { 86, "analyzer_elems_no_neg" },
        { 87, "analyzer_elems_bg_dMut" },
        { 88, "analyzer_elems_bg_dMutR" },
        { 89, "analyzer_elems_bg_dE" },
        { 90, "analyzer_elems_bg_ROI" },
        { 91, "analyzer_elems_bg_NROI" },
        { 92, "analyzer_exec_elems" },
        { 93, "calib_show_window" },
        { 94, "calib_load_std" },
        { 95, "calib_set_edge_eV" },
        { 97, "calib_load_map" },
        { 98, "calib_clear_map" },
        { 96, "calib_exec" },
        { 99, "calib_save_map" },
        { 100, "saveDataCfg_show_window" },
        { 101, "saveDataCfg_save_as_tiff" },
        { 102, "saveDataCfg_save_as_text" },
        { 103, "saveDataCfg_tiff_fix_scale" },
        { 104, "saveDataCfg_tiff_scale_min" },
        { 105, "saveDataCfg_tiff_scale_max" },
        { 106, "saveDataCfg_tiff_as_analyzed" },
        { 107, "saveDataCfg_text_as_csv" },
        { 108, "saveDataCfg_text_as_ssv" },
        { 109, "saveDataCfg_text_as_xyz" },
        { 110, "saveDataCfg_text_as_vals" },
        { 111, "quit" },
    };
    // The codes cover 0 to 111 without gaps or repeats, and noCmd is 112, so a new command needs
    // noCmd raised as well. Appending can reallocate the vector, so lookups must wait until this
    // loop has ended.
    for (const CmdEntry& e : commands)
        cmdTable << e;
}

namespace {
// Compares whole words, never prefixes: "save_image" gives 45 and does not stop at
// "save_image_w_num". The first matching row wins, so a name repeated further down, even in other
// case, would never be reached.
int codeIn(const QVector<CmdEntry>& table, const QString& word, int none)
{
    // Both sides are raised to upper case, because the table itself holds mixed case:
    // "ANALYZER_set_lcf_std" finds "analyzer_set_LCF_std" and gives 58.
    const QString w = word.toUpper();
    for (const CmdEntry& e : table)
        if (e.name.toUpper() == w)
            return e.code;
    // Also the result for the empty command of a blank or comment line, as no row has an empty
    // name, and for every word while the tables are unfilled.
    return none;
}
}

// The colon is part of the stored name, so "for" without it is not found.
int ctrlWordCode(const CmdLine& cmd) { return codeIn(ctrlWordTable, cmd.command, noCtrlWord); }

int cmdCode(const CmdLine& cmd) { return codeIn(cmdTable, cmd.command, noCmd); }
