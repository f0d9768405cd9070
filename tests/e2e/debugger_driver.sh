# The steps both debugger scenarios share, sourced after ide_driver.sh: windows shown and gone,
# the execution and breakpoint lines found on the screen by their colours, message boxes
# answered with the mouse, and the keyboard in the debugger window. The caller sets `shot`.

windowShown() { xdotool search --onlyvisible --name "^$1" >/dev/null 2>&1; }
windowGone() { ! windowUp "$1"; }
# A failed step leaves a picture of the screen beside the scenario's own.
fail() { import -window root "${shot%.png}-failed.png" 2>/dev/null; echo "$1"; return 1; }

column=900 # a column of the code pane right of the program's console window

# rowOf COLOUR: the first screen row of the code pane's column in that colour, or nothing.
rowOf() {
    import -window root "$work/screen.png" 2>/dev/null
    convert "$work/screen.png" -crop "1x1024+$column+0" +repage txt:- 2>/dev/null |
        awk -v c="$1" 'index($0, c) { split($1, at, "[,:]"); print at[2]; exit }'
}
executionRow() { rowOf "#00FFFF"; }
breakpointRow() { rowOf "#C00000"; }
# stoppedAt ROW: the execution line is drawn at that screen row. These tests look at the
# screen each time waitFor tries them.
stoppedAt() { [ "$(executionRow)" = "$1" ]; }
stoppedAway() { local row; row=$(executionRow); [ -n "$row" ] && [ "$row" != "$1" ]; }
hasExecutionRow() { [ -n "$(executionRow)" ]; }
hasBreakpointRow() { [ -n "$(breakpointRow)" ]; }
noBreakpointRow() { [ -z "$(breakpointRow)" ]; }
# answerBox TITLE: a click on the OK button of the message box with that title (centred at its
# foot; a box raised while the frame is disabled does not always get the keyboard). The box is
# laid out after its window appears, so its place is taken once it shows and holds still; the
# box must then go.
answerBox() {
    waitFor 30 windowShown "$1\$" || return 1
    local box X Y WIDTH HEIGHT place=
    box=$(xdotool search --onlyvisible --name "^$1\$" | head -1)
    for _ in $(seq 1 50); do
        local now
        now=$(xdotool getwindowgeometry --shell "$box" 2>/dev/null) || return 1
        [ "$now" = "$place" ] && break
        place=$now
        sleep 0.2
    done
    eval "$place"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 25)) click 1
    waitFor 10 windowGone "$1\$" || fail "the \"$1\" box did not go at a click on its OK button" || return 1
    sleep 0.3
}
# Whether the program's console is on the screen; whether the keyboard is in the debugger window.
consoleUp() { windowShown "QX/CON Debugger"; }
debuggerHasKeys() { xdotool getwindowfocus getwindowname 2>/dev/null | grep -q "prog\.bas"; }
# keysBack: the keyboard is in the debugger window, which takes it back from the program's
# console as that shows; keys pressed before that could go to the console.
keysBack() {
    waitFor 10 debuggerHasKeys ||
        fail "the debugger did not take the keyboard back (it is in \"$(xdotool getwindowfocus getwindowname 2>/dev/null)\")"
}
# focusDebugger: a click in the code pane, below the program's lines, gives it the keyboard.
focusDebugger() {
    xdotool mousemove "$column" 800 click 1
    sleep 0.3
}
