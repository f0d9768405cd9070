// What the Watch and Evaluate dialogs do with the texts typed into them: adding a watch, and
// writing a typed value into a variable of the stopped program.
#pragma once

#include <string_view>

namespace qxdebug {

class Evaluator;
class WatchList;

// The answer to Add in the Watch dialog.
enum class WatchAddOutcome {
    Added,   // appended; the caller refreshes the values
    Ignored, // empty, or already in the list
    Full,    // a new name, but the list already holds MaxWatches entries
};
WatchAddOutcome addWatch(WatchList& list, std::string_view text);

// True when the whole text, blanks aside, is one number as a typed value is read: an optional
// sign, digits with an optional point and an optional exponent (E or D with digits), or &H
// and hexadecimal digits.
bool isNumberText(std::string_view text);

// The answer to Modify in the Evaluate dialog.
enum class ModifyOutcome {
    Written,    // the value was handed to the variable (which may still not take it)
    NotFound,   // no variable by that name here: nothing written
    NotANumber, // a numeric variable and a text that is no number: nothing written
};
// Modify (name, value) with both cut to the dialog's MaxDialogText characters; a numeric
// variable takes only a text that is a number.
ModifyOutcome modifyVariable(Evaluator& evaluator, std::string_view name, std::string_view value);

} // namespace qxdebug
