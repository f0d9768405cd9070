#!/usr/bin/env bash
# Types a short program into an edit control as a person would (xdotool on the test display),
# selects its FOR block, cuts it, pastes it at the end, takes steps back with Undo, and checks
# the text the control then gives out.
# Usage: edit_control_scenario.sh QXEDITHOST.EXE WINE_RUN WINEPREFIX
set -u
host=$1 winerun=$2 prefix=$3
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

"$winerun" "$prefix" "$host" "Z:$work/result.txt" &
pid=$!
win=
for _ in $(seq 1 200); do
    win=$(xdotool search --name "QXEDIT32 host" 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || { echo "the host window did not appear"; exit 1; }
sleep 0.5
xdotool mousemove --window "$win" 200 150
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.3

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

for _ in $(seq 1 100); do
    [ -f "$work/result.txt" ] && ! kill -0 "$pid" 2>/dev/null && break
    sleep 0.1
done
expected=$'FOR i = 1 TO 3\r\n    PRINT i\r\n    NEXT i\r\n'
actual=$(cat "$work/result.txt" 2>/dev/null; echo x)
actual=${actual%x}
if [ "$actual" != "$expected" ]; then
    echo "unexpected text:"
    printf '%s' "$actual" | od -c | head -20
    exit 1
fi
echo "typed, selected, cut, pasted and undone as expected"
