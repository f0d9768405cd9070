// Identifiers of the find, replace and goto line dialogs and their controls.
#pragma once

// The modeless Replace and Find dialogs.
#define IDD_REPLACE 100
#define IDD_FIND 200

// Their controls (the Find dialog uses the ones it has).
#define IDC_FIND_LABEL 101
#define IDC_FIND_WHAT 102
#define IDC_REPLACE_LABEL 103
#define IDC_REPLACE_WITH 104
#define IDC_FIND_WHOLEWORD 105
#define IDC_FIND_MATCHCASE 106
#define IDC_REPLACE_ONE 110
#define IDC_REPLACE_ALL 111
#define IDC_FIND_HELP 120
#define IDC_FIND_DOWN 121
#define IDC_FIND_UP 122

// The Goto Line dialog (template "GOTOLINE_DLG", a named resource).
#define IDC_GOTO_OK 201
#define IDC_GOTO_LINE 202
#define IDC_GOTO_LASTLINE 203
#define IDC_GOTO_CURRENTLINE 204
#define IDC_GOTO_FRAME 10014
