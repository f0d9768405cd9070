#!/usr/bin/env bash
# A first program in QXIDE.EXE on the test display, driven with xdotool: a new document, a few
# lines typed, Ctrl+S and the name "hello" without an extension. The file on disk is hello.bas
# with its keywords in upper case, and the window shows the keywords highlighted. Saved again as
# a text file the highlighting goes, and saved as BASIC once more it is back on every row at once.
# Usage: save_new_scenario.sh QXIDE.EXE WINE_RUN WINEPREFIX
# With QX_SCREENSHOT set, the screenshot taken after the save is kept under that name.
set -u
ide=$1 winerun=$2 prefix=$3
export WINEPREFIX=$prefix WINEDEBUG=-all
. "$(dirname "$0")/ide_driver.sh"

# Pixels of the keyword colour (RGB 0, 0, 192) in a screenshot.
keywordPixels() {
    convert "$1" -alpha off -fill black +opaque '#0000C0' -fill white -opaque '#0000C0' \
        -format '%[fx:round(mean*w*h)]' info:
}
# shows FILE MORE|NONE: a screenshot taken into FILE shows more than 50 keyword pixels, or none.
# The window repaints a moment after the save, later still on a busy machine, so the scenario
# takes screenshots until it shows what it should (or the wait runs out).
shows() {
    import -window root "$1" 2>/dev/null || return 1
    pixels=$(keywordPixels "$1")
    if [ "$2" = MORE ]; then [ "${pixels:-0}" -gt 50 ]; else [ "${pixels:-1}" -eq 0 ]; fi
}

attempt() {
    wine reg delete 'HKCU\Software\Velbrook\QX/CON\2.10' /f >/dev/null 2>&1
    (cd "$work" && exec "$winerun" "$prefix" "$ide") &
    pid=$!
    waitFor 60 windowUp "$caption" || notUp || return 1
    win=$(xdotool search --name "^$caption" | head -1)
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    sleep 3

    press ctrl+n
    sleep 1
    typeText 'print "Hello"'; press Return
    typeText 'x = 1'; press Return
    typeText 'print x'

    press ctrl+s
    waitFor 30 windowUp "Save NoName" || fail "no save dialog titled with the document's name" || return 1
    typeText "Z:${work//\//\\}\\hello"
    press Return
    waitFor 30 sameText "$work/hello.bas" 'PRINT "Hello"\r\nx = 1\r\nPRINT x\r\n' ||
        fail "hello.bas does not hold the program with upper-case keywords" || return 1
    [ ! -e "$work/hello" ] || fail "a file without an extension was written" || return 1

    local pixels
    waitFor 30 shows "$work/shot.png" MORE || fail "no highlighted keywords on screen ($pixels pixels)" || return 1
    [ -n "${QX_SCREENSHOT:-}" ] && cp "$work/shot.png" "$QX_SCREENSHOT"
    rm -f "$work/shot.png"

    # saveAs NAME DOCUMENT: File > Save File As..., the dialog titled with the document's name.
    saveAs() {
        press alt+f a
        waitFor 30 windowUp "Save $2 As" || fail "no save dialog titled Save $2 As" || return 1
        typeText "Z:${work//\//\\}\\$1"
        press Return
        waitFor 30 test -e "$work/$1" || fail "$1 was not written" || return 1
        sleep 1
    }
    saveAs notes.txt hello.bas || return 1
    waitFor 30 shows "$work/plain.png" NONE || fail "a text file shows highlighted keywords ($pixels pixels)" || return 1
    saveAs again.bas notes.txt || return 1
    waitFor 30 shows "$work/again.png" MORE || fail "the keywords are not highlighted at once ($pixels pixels)" || return 1
    rm -f "$work/plain.png" "$work/again.png"

    press alt+F4
    waitFor 30 ideEnded || fail "the IDE did not end" || return 1
    echo "saved as hello.bas with upper-case keywords; $pixels keyword pixels on screen"
}

runScenario
