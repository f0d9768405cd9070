#!/usr/bin/env bash
# A user's first session with QXIDE.EXE on the test display, driven with xdotool: a file named
# on the command line, typed into and saved with Ctrl+S (checked with its .BAK); a second file
# through the open dialog, closed and opened again from the recent-files menu; typed into; the
# windows tiled and photographed; the IDE closed with Alt+F4, answering the save question.
# Usage: ide_scenario.sh QXIDE.EXE WINE_RUN WINEPREFIX SCREENSHOT.png
set -u
ide=$1 winerun=$2 prefix=$3 shot=$4
caption="Velbrook 32-bit Console Compiler for Windows"
export WINEPREFIX=$prefix WINEDEBUG=-all

press() { xdotool key --delay 100 "$@"; sleep 0.4; }
typeText() { xdotool type --delay 40 "$1"; sleep 0.3; }
fail() { echo "$1"; return 1; }
# waitFor SECONDS COMMAND...: until the command succeeds.
waitFor() {
    local limit=$(( $1 * 10 )); shift
    for _ in $(seq 1 "$limit"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
windowUp() { xdotool search --name "^$1" >/dev/null 2>&1; }
sameText() { [ "$(od -c "$1")" = "$(printf "$2" | od -c)" ]; }

attempt() {
    work=$(mktemp -d)
    printf 'print 1\r\n' >"$work/first.bas"
    printf 'b = 2\r\n' >"$work/second.bas"
    # A new profile: the IDE writes its settings with their first values.
    wine reg delete 'HKCU\Software\Velbrook\QX/CON\2.10' /f >/dev/null 2>&1
    "$winerun" "$prefix" "$ide" "Z:$work/first.bas" &
    pid=$!
    waitFor 60 windowUp "$caption" || fail "the IDE did not come up" || return 1
    win=$(xdotool search --name "^$caption" | head -1)
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    sleep 3
    # A click left of the first character of the document's first line: the caret goes there.
    xdotool mousemove --window "$win" 9 112 click 1
    sleep 0.5

    typeText "x = 2"; press Return
    press ctrl+s
    waitFor 10 sameText "$work/first.BAK" 'print 1\r\n' || fail "no backup after Ctrl+S" || return 1
    sameText "$work/first.bas" 'x = 2\r\nPRINT 1\r\n' || fail "first.bas was not saved as typed" || return 1

    press ctrl+o
    waitFor 20 windowUp "Open" || fail "the open dialog did not come up" || return 1
    sleep 1
    # The dialog opens in the folder of the file last opened.
    typeText "second.bas"; press Return
    waitFor 20 windowUp "$caption" || return 1
    sleep 1
    press ctrl+F4
    press alt+f
    press 1
    sleep 1
    typeText "y = 3"; press Return
    press alt+w v
    sleep 1
    import -window root "$shot" 2>/dev/null

    press alt+F4
    waitFor 10 windowUp "Velbrook - second.bas" || fail "no save question on closing" || return 1
    press Return
    waitFor 30 bash -c "! kill -0 $pid 2>/dev/null" || fail "the IDE did not end" || return 1
    sameText "$work/second.bas" 'y = 3\r\nb = 2\r\n' || fail "second.bas was not saved on closing" || return 1
    sameText "$work/second.BAK" 'b = 2\r\n' || fail "second.bas has no backup" || return 1
    echo "typed, saved with a backup, reopened from the recent files and saved on closing, as expected"
    return 0
}

pid=
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
for try in 1 2; do
    if attempt; then
        exit 0
    fi
    od -c "$work/first.bas" 2>/dev/null | head -5
    od -c "$work/second.bas" 2>/dev/null | head -5
    kill "$pid" 2>/dev/null
    wineserver -k 2>/dev/null
    wait "$pid" 2>/dev/null
    rm -rf "$work"
    echo "attempt $try failed"
done
exit 1
