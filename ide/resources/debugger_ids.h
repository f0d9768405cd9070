// Identifiers of the debugger's Watch and Evaluate dialogs and their controls.
#pragma once

// The Watch dialog (template "WATCH", a named resource).
#define IDC_WATCH_LABEL 101
#define IDC_WATCH_NAME 102
#define IDC_WATCH_ADD 103
#define IDC_WATCH_DELETE 104
#define IDC_WATCH_CANCEL 105

// The Evaluate dialog (template "EVALUATE", a named resource).
#define IDC_EVAL_NAMELABEL 101
#define IDC_EVAL_NAME 102
#define IDC_EVAL_VALUELABEL 103
#define IDC_EVAL_VALUE 104
#define IDC_EVAL_EVALUATE 105
#define IDC_EVAL_CANCEL 106
#define IDC_EVAL_MODIFY 107
