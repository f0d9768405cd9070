// Identifiers of the program's resources and commands; included by the code and by qxide.rc.
#pragma once

// The edit control's context menu commands; the string resource of the same number is the
// command's status-bar text.
#define IDM_EDIT_UNDO 1100
#define IDM_EDIT_CLEAR 1101
#define IDM_EDIT_CUT 1102
#define IDM_EDIT_COPY 1103
#define IDM_EDIT_PASTE 1104
#define IDM_EDIT_DELETELINE 1105
#define IDM_EDIT_DELETETOEOL 1106
#define IDM_EDIT_GOTOLINE 1108
#define IDM_EDIT_SELECTLINE 1109
#define IDM_EDIT_SELECTBLOCK 1110
#define IDM_EDIT_SELECTALL 1111
#define IDM_EDIT_HIGHLIGHT 1112
#define IDM_EDIT_AUTOINDENT 1113

// String resources of the program's own texts.
#define IDS_PRODUCT_CAPTION 31
#define IDS_PRODUCT_SHORT 32
#define IDS_VERSION 33
#define IDS_NOTICE 34
#define IDS_CODE_WINDOW 35
#define IDS_VARIABLE_WATCH 36
#define IDS_DEBUG_PRINT 37
#define IDS_CPU_WATCH 38
#define IDS_PROC_FINDER 200

// Main menu, accelerator and toolbar commands; the string resource of the same number is the
// command's status-bar and tooltip text.
#define IDM_FILE_OPEN 3072
#define IDM_FILE_INSERT 3073
#define IDM_FILE_NEW 3074
#define IDM_FILE_SAVE 3075
#define IDM_FILE_SAVEAS 3076
#define IDM_FILE_CLOSE 3077
#define IDM_FILE_PRINT 3078
#define IDM_FILE_EXIT 3079
#define IDM_FILE_DOSPROMPT 3080
#define IDM_FILE_RECENT_FIRST 3081
#define IDM_FILE_RECENT_LAST 3084
#define IDM_EDIT_UNDO_MAIN 3091
#define IDM_EDIT_DELETEWORD 3092
#define IDM_EDIT_CUT_MAIN 3094
#define IDM_EDIT_COPY_MAIN 3095
#define IDM_EDIT_PASTE_MAIN 3096
#define IDM_EDIT_SELECTALL_MAIN 3097
#define IDM_SEARCH_FIND 3098
#define IDM_SEARCH_FINDNEXT 3099
#define IDM_SEARCH_REPLACE 3100
#define IDM_EDIT_DUPLICATELINE 3101
#define IDM_SEARCH_GOTOLINE 3102
#define IDM_SEARCH_FINDPREV 3103
#define IDM_RUN_COMPILE 3104
#define IDM_RUN_DEBUG 3105
#define IDM_WINDOW_OPTIONS 3106
#define IDM_RUN_BUILDEXECUTE 3107
#define IDM_RUN_PRIMARY 3108
#define IDM_RUN_COMMANDLINE 3109
#define IDM_WINDOW_CASCADE 3111
#define IDM_WINDOW_TILEHORZ 3112
#define IDM_WINDOW_TILEVERT 3113
#define IDM_WINDOW_FIRSTCHILD 3114
#define IDM_HELP_CONTENTS 3213
#define IDM_HELP_WEB 3215
#define IDM_HELP_ABOUT 3216

// The debugger's commands, IDM_DEBUG_FIRST to IDM_DEBUG_LAST.
#define IDM_DEBUG_FIRST 3217
#define IDM_DEBUG_WATCH 3217
#define IDM_DEBUG_EVALUATE 3219
#define IDM_DEBUG_RUN 3220
#define IDM_DEBUG_STEPOVER 3221
#define IDM_DEBUG_STEPINTO 3222
#define IDM_DEBUG_RESET 3223
#define IDM_DEBUG_TOGGLEBREAK 3224
#define IDM_DEBUG_CLEARBREAKS 3225
#define IDM_DEBUG_CPU 3226
#define IDM_DEBUG_STOP 3230
#define IDM_DEBUG_ANIMATE 3231
#define IDM_DEBUG_STEPOUT 3232
#define IDM_DEBUG_RUNTOCURSOR 3233
#define IDM_DEBUG_CONSOLE 3234
#define IDM_DEBUG_CONSOLEONTOP 3235
#define IDM_DEBUG_LAST 3235

// Child windows of the frame.
#define IDC_TOOLBAR 3239
#define IDC_MDICLIENT 3244
#define IDC_STATUSBAR 200
#define IDC_PROCLIST 200
#define IDC_EDIT 300

// The toolbar picture: 27 images of 24 x 24 pixels.
#define IDB_TOOLBAR 666

// The About box's version line.
#define IDC_ABOUT_VERSION 104

// The dialogs of Build and Execute.
#define IDD_PRIMARY_SOURCE 300
#define IDC_PRIMARY_LIST 1000
#define IDC_CMDLINE_ARGS 1003

// The dialog shown while printing (ABORTPRINTDLG).
#define IDC_ABORT_TEXT 1010

#include "search_ids.h"
#include "options_ids.h"
#include "debugger_ids.h"
