#!/usr/bin/env bash
# Text typed over a whole line's selected text, and Replace on a line's whole text and on the
# last line, in QXIDE.EXE on the test display, driven with xdotool: every line keeps its place
# and the saved file holds exactly the lines the steps should leave.
# Usage: overtype_scenario.sh QXIDE.EXE WINE_RUN WINEPREFIX
set -u
ide=$1 winerun=$2 prefix=$3
export WINEPREFIX=$prefix WINEDEBUG=-all
. "$(dirname "$0")/ide_driver.sh"

# The Replace dialog and the message box it shows carry the same caption.
messageUp() { [ "$(xdotool search --name '^Replace$' 2>/dev/null | wc -l)" -ge 2 ]; }

# replaceOnce WHAT WITH: Find Next selects WHAT, "&Replace" puts WITH in its place and looks
# for the next one, which is not there.
replaceOnce() {
    press alt+n Home shift+End; typeText "$1"
    press alt+p Home shift+End; typeText "$2"
    press Return
    press alt+r
    waitFor 30 messageUp || fail "no \"Match not found\" after replacing $1" || return 1
    press Return
}

attempt() {
    printf 'SUB demo\r\nRETURN\r\nEND SUB\r\nDO\r\nNEXT\r\nPRINT x = 1 + y\r\n' >"$work/prog.bas"
    startIde "Z:$work/prog.bas" || return 1

    # "DO" selected from its end back to the line's start, "NEXT" from the start to the end;
    # what is typed takes the selection's place on the same line.
    press Down Down Down End shift+Home
    typeText "DO WHILE a"
    press Down Home shift+End
    typeText "LOOP"

    # Replace a line's whole text, then a character inside the last line.
    press ctrl+Home
    press ctrl+r
    waitFor 30 windowUp "Replace" || fail "no Replace dialog" || return 1
    replaceOnce "RETURN" "EXIT" || return 1
    replaceOnce "1" "2" || return 1
    press Escape

    press ctrl+s
    waitFor 30 sameText "$work/prog.bas" \
        'SUB demo\r\nEXIT\r\nEND SUB\r\nDO WHILE a\r\nLOOP\r\nPRINT x = 2 + y\r\n' ||
        fail "the text is not as the steps should leave it" || return 1
    press alt+F4
    waitFor 30 ideEnded || fail "the IDE did not end" || return 1
    echo "typed over whole lines and replaced on the last line; every line kept its place"
}

runScenario
