// The options property sheet: the Editor, Compiler and General settings shown from the registry
// and written back when the sheet is confirmed, and the font sample window on its Editor page.
#pragma once

#include <windows.h>

namespace qxsettings {

// The class of the font sample window on the Editor page.
constexpr char FontSampleClassName[] = "QXDLL32FONT";

// How the sheet ended.
struct OptionsResult {
    INT_PTR sheetResult = 0;  // the property sheet's result: above 0 confirmed, 0 cancelled, -1 not shown
    bool fontChanged = false; // confirmed with a new editor face or size stored
};

// Runs the sheet modally, owned by `owner`.
OptionsResult ShowOptions(HWND owner);

// The sample window class "QXDLL32FONT" of the Editor page.
bool registerFontSampleClass(HINSTANCE instance);

} // namespace qxsettings
