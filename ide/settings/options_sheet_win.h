// The options property sheet: the Editor, Compiler and General settings shown from the registry
// and written back when the sheet is confirmed, and the font sample window on its Editor page.
#pragma once

#include <windows.h>

namespace qxsettings {

// Runs the sheet modally, owned by `owner`; the property sheet's result (above 0 when confirmed,
// 0 when cancelled, -1 when it could not be shown).
INT_PTR ShowOptions(HWND owner);

// The sample window class "QXDLL32FONT" of the Editor page.
bool registerFontSampleClass(HINSTANCE instance);

} // namespace qxsettings
