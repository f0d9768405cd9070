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

attempt() {
    wine reg delete 'HKCU\Software\Velbrook\QX/CON\2.10' /f >/dev/null 2>&1
    (cd "$work" && exec "$winerun" "$prefix" "$ide") &
    pid=$!
    waitFor 60 windowUp "$caption" || fail "the IDE did not come up" || return 1
    win=$(xdotool search --name "^$caption" | head -1)
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    sleep 3

    press ctrl+n
    sleep 1
    typeText 'print "Hello"'; press Return
    typeText 'x = 1'; press Return
    typeText 'print x'

    press ctrl+s
    waitFor 10 windowUp "Save NoName" || fail "no save dialog titled with the document's name" || return 1
    typeText "Z:${work//\//\\}\\hello"
    press Return
    waitFor 10 sameText "$work/hello.bas" 'PRINT "Hello"\r\nx = 1\r\nPRINT x\r\n' ||
        fail "hello.bas does not hold the program with upper-case keywords" || return 1
    [ ! -e "$work/hello" ] || fail "a file without an extension was written" || return 1

    sleep 1
    import -window root "$work/shot.png"
    [ -n "${QX_SCREENSHOT:-}" ] && cp "$work/shot.png" "$QX_SCREENSHOT"
    local pixels
    pixels=$(keywordPixels "$work/shot.png")
    [ "${pixels:-0}" -gt 50 ] || fail "no highlighted keywords on screen ($pixels pixels)" || return 1
    rm -f "$work/shot.png"

    # saveAs NAME DOCUMENT: File > Save File As..., the dialog titled with the document's name.
    saveAs() {
        press alt+f a
        waitFor 10 windowUp "Save $2 As" || fail "no save dialog titled Save $2 As" || return 1
        typeText "Z:${work//\//\\}\\$1"
        press Return
        waitFor 10 test -e "$work/$1" || fail "$1 was not written" || return 1
        sleep 1
    }
    saveAs notes.txt hello.bas || return 1
    import -window root "$work/plain.png"
    [ "$(keywordPixels "$work/plain.png")" -eq 0 ] || fail "a text file shows highlighted keywords" || return 1
    saveAs again.bas notes.txt || return 1
    import -window root "$work/again.png"
    [ "$(keywordPixels "$work/again.png")" -gt 50 ] || fail "the keywords are not highlighted at once" || return 1
    rm -f "$work/plain.png" "$work/again.png"

    press alt+F4
    waitFor 30 ideEnded || fail "the IDE did not end" || return 1
    echo "saved as hello.bas with upper-case keywords; $pixels keyword pixels on screen"
}

runScenario
