// Identifiers of the find, replace and goto line dialogs and their controls.
#pragma once
