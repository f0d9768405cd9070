// Print File: the active document, or its selected lines, on a printer the user chooses.
#pragma once

#include <windows.h>

namespace qxprint {

// Prints the document of `edit` (its window's caption is the file's full name) through the
// print dialog, with the frame as owner. True when every page printed and the user did not
// cancel, and when there was nothing to print; false when the dialog was cancelled, the
// printer failed or the job was cancelled.
bool PrintDocument(HWND edit);

} // namespace qxprint
