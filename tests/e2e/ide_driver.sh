# Sourced by the IDE scenarios: starting QXIDE.EXE on the test display, keys and text typed as a
# person does, waiting for windows and files, and the retry loop.
caption="Velbrook 32-bit Console Compiler for Windows"

press() { xdotool key --delay 100 "$@"; sleep 0.4; }
typeText() { xdotool type --delay 40 "$1"; sleep 0.3; }
fail() { echo "$1"; return 1; }
# waitFor SECONDS COMMAND...: until the command succeeds, for that long by the clock (a command
# such as a screenshot can itself take a while on a busy machine).
waitFor() {
    local end=$((SECONDS + $1)); shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}
windowUp() { xdotool search --name "^$1" >/dev/null 2>&1; }
# saved FILE: a save with a backup has ended. The old file takes the backup's name a moment
# before the new text, written to FILE.QXsave, takes FILE's name.
saved() { [ -e "${1%.*}.BAK" ] && [ -e "$1" ] && [ ! -e "$1.QXsave" ]; }
sameText() { [ "$(od -c "$1")" = "$(printf "$2" | od -c)" ]; }
clickAt() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.5; }

# startIde FILE: a new profile, QXIDE.EXE with FILE on its command line, the caret put at the
# start of the document's first line with a click.
startIde() {
    wine reg delete 'HKCU\Software\Velbrook\QX/CON\2.10' /f >/dev/null 2>&1
    "$winerun" "$prefix" "$ide" "$1" &
    pid=$!
    waitFor 60 windowUp "$caption" || notUp || return 1
    win=$(xdotool search --name "^$caption" | head -1)
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    sleep 3
    clickAt 9 112
}

ideEnded() { ! kill -0 "$pid" 2>/dev/null; }
# notUp: why the IDE's frame is not found: whether QXIDE.EXE still runs and which windows show.
notUp() {
    local state=running w
    ideEnded && state="ended"
    echo "the IDE did not come up (QXIDE.EXE $state; windows shown:"
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        echo "  \"$(xdotool getwindowname "$w" 2>/dev/null)\""
    done
    echo ")"
    return 1
}

# runScenario: `attempt` twice at most (a keystroke can go astray on a loaded machine).
runScenario() {
    pid=
    trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
    for try in 1 2; do
        work=$(mktemp -d)
        if attempt; then
            exit 0
        fi
        for f in "$work"/*; do
            echo "$f:"; od -c "$f" | head -8
        done
        kill "$pid" 2>/dev/null
        wineserver -k 2>/dev/null
        wait "$pid" 2>/dev/null
        rm -rf "$work"
        echo "attempt $try failed"
    done
    exit 1
}
