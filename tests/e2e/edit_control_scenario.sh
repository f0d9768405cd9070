#!/usr/bin/env bash
# Types a short program into an edit control as a person would (xdotool on the test display),
# selects its FOR block, cuts it, pastes it at the end, takes steps back with Undo, and checks
# the text the control then gives out.
# Usage: edit_control_scenario.sh QXEDITHOST.EXE WINE_RUN WINEPREFIX
set -u
host=$1 winerun=$2 prefix=$3
attempt() {
    work=$(mktemp -d)
    "$winerun" "$prefix" "$host" "Z:$work/result.txt" &
    pid=$!
    # The host makes a file once its window is up and has the keyboard; a new Wine prefix can take
    # a while to get there.
    for _ in $(seq 1 600); do
        [ -f "$work/result.txt.ready" ] && break
        sleep 0.1
    done
    [ -f "$work/result.txt.ready" ] || { echo "the host window did not come up"; return 1; }
    win=$(xdotool search --name "QXEDIT32 host" 2>/dev/null | head -1)
    [ -n "$win" ] || { echo "the host window is not on the display"; return 1; }
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    # A click in the top left cell gives the control the keyboard with the caret at line 1, column 1.
    xdotool mousemove --window "$win" 2 2 click 1
    # The first window of a new Wine prefix takes a moment longer to take keys.
    sleep 3

    typeLine() { xdotool type --delay 40 "$1"; }
    press() { xdotool key --delay 120 "$@"; sleep 0.2; }

    # Auto-indent puts the lines inside the FOR one level deeper.
    typeLine "for i = 1 to 3"; press Return
    typeLine "print i"; press Return
    typeLine "next i"; press Return
    typeLine 'print "done"'
    press ctrl+Home ctrl+b        # select the FOR block
    press ctrl+x                  # cut it
    press ctrl+End ctrl+v         # paste it below the last line
    press ctrl+z ctrl+z           # take back the paste and the cut
    press ctrl+z ctrl+z           # and the last typed line with its line break
    press F12                     # write the text out and close

    for _ in $(seq 1 300); do
        [ -f "$work/result.txt" ] && ! kill -0 "$pid" 2>/dev/null && break
        sleep 0.1
    done
    expected=$'FOR i = 1 TO 3\r\n    PRINT i\r\n    NEXT i\r\n'
    actual=$(cat "$work/result.txt" 2>/dev/null; echo x)
    actual=${actual%x}
    if [ "$actual" != "$expected" ]; then
        echo "unexpected text:"
        printf '%s' "$actual" | od -c | head -20
        return 1
    fi
    echo "typed, selected, cut, pasted and undone as expected"
    return 0
}

pid=
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# On a loaded machine a keystroke can still go astray; the scenario gets one more try.
for try in 1 2; do
    if attempt; then
        exit 0
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    rm -rf "$work"
    echo "attempt $try failed"
done
exit 1
