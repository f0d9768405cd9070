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

#include "search_ids.h"
