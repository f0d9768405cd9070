// Identifiers of the options property sheet's pages and their controls. The pages are separate
// dialogs, so the same number names different controls on different pages.
#pragma once

// The page templates.
#define IDD_OPTIONS_EDITOR 1000
#define IDD_OPTIONS_COMPILER 1001
#define IDD_OPTIONS_GENERAL 1002

// Editor page.
#define IDC_OPT_HIGHLIGHT 105
#define IDC_OPT_KEEPLENGTH 124
#define IDC_OPT_AUTOINDENT 110
#define IDC_OPT_TABSIZE 111
#define IDC_OPT_CASE_NONE 120
#define IDC_OPT_CASE_UPPER 121
#define IDC_OPT_CASE_MIXED 122
#define IDC_OPT_FACE 112
#define IDC_OPT_SIZE 113
#define IDC_OPT_SAMPLE 114

// Compiler page.
#define IDC_OPT_COMPILER 104
#define IDC_OPT_RCCOMPILER 105
#define IDC_OPT_QXRES 106
#define IDC_OPT_DISPRESULTS 107
#define IDC_OPT_BEEPDONE 108
#define IDC_OPT_CREATELOG 110
#define IDC_OPT_MINIMIZE 111
#define IDC_OPT_ANIMATE 112
#define IDC_OPT_INCLUDE 113
#define IDC_OPT_RCINCLUDE 114

// General page.
#define IDC_OPT_AUTOSAVE 101
#define IDC_OPT_BAKEDIT 102
#define IDC_OPT_ASKOVERWRITE 103
#define IDC_OPT_ASKEXIT 104
#define IDC_OPT_HELPFILE 109
#define IDC_OPT_BROWSE 124
#define IDC_OPT_STATE_NORMAL 1003
#define IDC_OPT_STATE_MAXIMIZE 1004
#define IDC_OPT_STATE_LAST 1005
#define IDC_OPT_NEWWIN_DEFAULT 1006
#define IDC_OPT_NEWWIN_MAXIMIZE 1007
#define IDC_OPT_NEWWIN_NEVER 1008
