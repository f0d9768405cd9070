#!/usr/bin/env bash
# Find, Find Next both ways, Replace All with its replacements undone one by one, Goto Line and
# the procedure list, in QXIDE.EXE on the test display, driven with xdotool; each step leaves a
# mark in the text, and the saved file shows them all in their places.
# Usage: search_scenario.sh QXIDE.EXE WINE_RUN WINEPREFIX
set -u
ide=$1 winerun=$2 prefix=$3
export WINEPREFIX=$prefix WINEDEBUG=-all
. "$(dirname "$0")/ide_driver.sh"

attempt() {
    printf 'SUB alpha\r\n    PRINT "one two"\r\nEND SUB\r\nSUB beta\r\n    PRINT "two"\r\nEND SUB\r\n' >"$work/prog.bas"
    startIde "Z:$work/prog.bas" || return 1

    # Find "print": the first one is selected; F3 goes to the second, Shift+F3 back to the
    # first, which typing then replaces.
    press ctrl+f
    waitFor 30 windowUp "Find" || fail "no Find dialog" || return 1
    typeText "print"; press Return
    press Escape
    press F3
    press shift+F3
    typeText "WRITE"

    # Replace All of "two" by "2" makes two replacements; one Undo takes back the last.
    press ctrl+r
    waitFor 30 windowUp "Replace" || fail "no Replace dialog" || return 1
    press Home shift+End
    typeText "two"; press Tab
    typeText "2"; press alt+a
    press ctrl+z

    # Goto Line 4, then a mark at its end.
    press ctrl+g
    waitFor 30 windowUp "Goto Line" || fail "no Goto Line dialog" || return 1
    typeText "4"; press Return
    press End; typeText " ' here"

    # The procedure list: its second entry is SUB alpha.
    clickAt 500 57
    clickAt 450 93
    press End; typeText " ' a"

    press ctrl+s
    waitFor 30 sameText "$work/prog.bas" \
        'SUB alpha '"'"' a\r\n    WRITE "one 2"\r\nEND SUB\r\nSUB beta '"'"' here\r\n    PRINT "two"\r\nEND SUB\r\n' ||
        fail "the text is not as the steps should leave it" || return 1
    press alt+F4
    waitFor 30 ideEnded || fail "the IDE did not end" || return 1
    echo "found, replaced, undone, went to a line and to a procedure, as expected"
}

runScenario
