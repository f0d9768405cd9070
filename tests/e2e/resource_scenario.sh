#!/usr/bin/env bash
# The resource chain as a user meets it, driven with xdotool: a dialog script opened and built
# with Run > Compile File gives the resource script, the .RES (the older one kept as .r16) and
# the .QXR; a broken resource script built the same way shows the compiler's log, and the mark
# typed at the caret lands on the error line of the saved script.
# Usage: resource_scenario.sh QXIDE.EXE WINE_RUN WINEPREFIX
set -u
ide=$1 winerun=$2 prefix=$3
export WINEPREFIX=$prefix WINEDEBUG=-all
. "$(dirname "$0")/ide_driver.sh"

# activeCaption WINDOW: the window's caption bar has the active colour: it is the window in
# front, which takes the keys.
activeCaption() { [ "$(import -window "$1" -depth 8 -format '%[hex:p{4,4}]' info: 2>/dev/null)" = 3296FA ]; }
# answer CAPTION: a click on the message box with that caption (beside its text, as a user
# brings a window to the front), then its default button with Return. A program the build ran
# in a console can leave no window of the IDE in front; the key waits until the click has
# brought the box forward, or it would go to the window in front instead.
boxShown() { box=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1); [ -n "$box" ]; }
answer() {
    local box
    waitFor 30 boxShown "$1" || fail "\"$1\" is not shown" || return 1
    xdotool mousemove --window "$box" 20 40 click 1
    waitFor 30 activeCaption "$box" || fail "the click did not bring \"$1\" to the front" || return 1
    press Return
}

attempt() {
    printf '#define IDC_NAME 101\r\n' >"$work/resource.h"
    printf 'ASK DIALOG 0, 0, 160, 50\r\nCAPTION "Name"\r\nBEGIN\r\n    EDITTEXT IDC_NAME, 5, 5, 150, 12\r\n    DEFPUSHBUTTON "OK", 1, 55, 30, 50, 14\r\nEND\r\n' >"$work/dlg.dlg"
    printf 'old' >"$work/dlg.res"
    printf '1 DIALOG 0, 0, 10, 10\r\nBEGIN\r\n    PUSHBUTTON "x" 1, 2\r\nEND\r\n' >"$work/broken.rc"
    startIde "Z:$work/dlg.dlg" || return 1

    press alt+r c
    # A new profile shows each step's result.
    waitFor 60 windowUp "Resource Compiler" || fail "no result from the resource compiler" || return 1
    answer "Resource Compiler" || return 1
    waitFor 30 windowUp "Velbrook Resource Compiler" || fail "no result from the converter" || return 1
    answer "Velbrook Resource Compiler" || return 1
    sameText "$work/dlg.r16" 'old' || fail "the older .RES was not kept as dlg.r16" || return 1
    head -c 25 "$work/dlg.rc" | grep -q '^#include "resource.h"' || fail "dlg.rc is not the wrapped script" || return 1
    [ "$(head -c 8 "$work/dlg.res" | od -An -tx1 | tr -d ' ')" = 0000000020000000 ] || fail "dlg.res is not a .RES" || return 1
    [ "$(head -c 4 "$work/dlg.qxr" | od -An -tx1 | tr -d ' ')" = 00054352 ] || fail "dlg.qxr is not a .QXR" || return 1

    press ctrl+o
    waitFor 20 windowUp "Open" || fail "the open dialog did not come up" || return 1
    sleep 1
    typeText "broken.rc"; press Return
    sleep 1
    press alt+r c
    waitFor 60 windowUp "Resource Compiler" || fail "the log was not shown" || return 1
    answer "Resource Compiler" || return 1
    sleep 1
    typeText "ZZ"
    press ctrl+s
    waitFor 30 saved "$work/broken.rc" || fail "broken.rc was not saved" || return 1
    [ "$(sed -n 3p "$work/broken.rc")" = "ZZ    PUSHBUTTON \"x\" 1, 2"$'\r' ] ||
        fail "the mark is not at the start of the error line" || return 1
    [ ! -e "$work/broken.res" ] && [ ! -e "$work/broken.qxr" ] || fail "a failed build left output" || return 1

    press alt+F4
    waitFor 30 ideEnded || fail "the IDE did not end" || return 1
    echo "dialog script built into dlg.rc, dlg.res and dlg.qxr with dlg.r16 kept; the error line took the mark, as expected"
}

runScenario
