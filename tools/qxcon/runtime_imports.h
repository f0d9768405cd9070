// The run-time library's exported functions that compiled programs import, in the order of
// their import address slots.
#pragma once

namespace qxcon {

// Module name of the run-time library whose exports are listed below.
inline constexpr const char* runtimeDllName = "QXRT.DLL";

// Each enumerator's value is the index of its function in runtimeFunctionNames and its import slot
// number, the number passed to Asm::callImport. count_ is not a function but the number of them. A
// new function must be added at the same position in both lists.
enum class Rt {
    init, exit, set_err, str_lit, str_copy, str_free, str_assign, str_concat, str_cmp, str_len,
    str_from_fixed, str_from_asciiz, str_store_fixed, str_store_asciiz, left, right, mid, ucase,
    lcase, trim, chr, asc, space, instr, str_num, str_int, val, idiv, imod, fdiv_check, pow, sqr,
    int_, fix, print_str, print_int, print_num, print_zone, print_nl, line_input, input_begin,
    input_field, input_number, waitkey, debug_print, sleep, arr_erase, arr_dim, arr_addr,
    arr_bound,
    count_
};

// Names in exactly the order of Rt; a name's position is its slot number.
inline constexpr const char* runtimeFunctionNames[] = {
    "qx_init", "qx_exit", "qx_set_err", "qx_str_lit", "qx_str_copy", "qx_str_free",
    "qx_str_assign", "qx_str_concat", "qx_str_cmp", "qx_str_len", "qx_str_from_fixed",
    "qx_str_from_asciiz", "qx_str_store_fixed", "qx_str_store_asciiz", "qx_left", "qx_right",
    "qx_mid", "qx_ucase", "qx_lcase", "qx_trim", "qx_chr", "qx_asc", "qx_space", "qx_instr",
    "qx_str_num", "qx_str_int", "qx_val", "qx_idiv", "qx_imod", "qx_fdiv_check", "qx_pow",
    "qx_sqr", "qx_int", "qx_fix", "qx_print_str", "qx_print_int", "qx_print_num",
    "qx_print_zone", "qx_print_nl", "qx_line_input", "qx_input_begin", "qx_input_field",
    "qx_input_number", "qx_waitkey", "qx_debug_print", "qx_sleep", "qx_arr_erase", "qx_arr_dim",
    "qx_arr_addr", "qx_arr_bound"};

// Catches an entry added to one list but not the other. It cannot catch two entries swapped, which
// would route calls to the wrong function.
static_assert(sizeof(runtimeFunctionNames) / sizeof(runtimeFunctionNames[0]) == static_cast<int>(Rt::count_));

} // namespace qxcon
