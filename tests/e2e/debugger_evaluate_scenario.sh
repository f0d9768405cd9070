#!/usr/bin/env bash
# Changing a variable of a stopped program in QXIDE.EXE as a user does, driven with xdotool: a
# program that loops until a global becomes non-zero is debugged with Debug File; the global is
# put on the watch list, the registers are shown, the Evaluate dialog shows the global and
# Modify sets it to 1; the debugger window with its watches is photographed, and F5 lets the
# program leave its loop and end with "Program Finished!".
# Usage: debugger_evaluate_scenario.sh QXIDE.EXE WINE_RUN WINEPREFIX SCREENSHOT.png
set -u
ide=$1 winerun=$2 prefix=$3 shot=$4
export WINEPREFIX=$prefix WINEDEBUG=-all
. "$(dirname "$0")/ide_driver.sh"
. "$(dirname "$0")/debugger_driver.sh"

# watchMenu N: the Nth item (from 0) of the debugger's Watch menu: Watch Variable, Evaluate,
# Watch CPU Registers.
watchMenu() {
    focusDebugger
    press alt+w
    local i
    for i in $(seq 1 "$1"); do press Down; done
    press Return
}
dialogUp() { windowUp "$1\$"; }
dialogGone() { ! windowUp "$1\$"; }

attempt() {
    printf '#COMPILE EXE\r\nGLOBAL release AS LONG\r\nFUNCTION QxMain () AS LONG\r\n  DO\r\n    SLEEP 5\r\n  LOOP UNTIL release <> 0\r\n  PRINT "released"\r\nEND FUNCTION\r\n' >"$work/prog.bas"
    startIde "Z:$work/prog.bas" || return 1
    press alt+r
    press d
    answerBox "Velbrook Console Compiler" || fail "no compile results" || return 1
    waitFor 30 windowUp "Z:.*prog.bas" || fail "the debugger window did not show the program" || return 1
    sleep 1
    focusDebugger
    waitFor 20 hasExecutionRow || fail "no execution line at the first stop" || return 1

    watchMenu 0
    waitFor 10 dialogUp "Watch Variable" || fail "Watch Variable did not open its dialog" || return 1
    typeText "release"
    press Return
    waitFor 10 dialogGone "Watch Variable" || fail "Add did not close the Watch dialog" || return 1
    watchMenu 2

    watchMenu 1
    waitFor 10 dialogUp "Evaluate" || fail "Evaluate did not open its dialog" || return 1
    typeText "release"
    press Return # Evaluate, the default button while the name box has the focus
    press Tab    # to the value box, its text selected
    typeText "1"
    press alt+m
    sleep 0.5
    import -window root "${shot%.png}-evaluate.png" 2>/dev/null
    press Escape
    waitFor 10 dialogGone "Evaluate" || fail "Escape did not close the Evaluate dialog" || return 1
    sleep 0.5
    import -window root "$shot" 2>/dev/null

    focusDebugger
    press F5
    answerBox "Velbrook" || fail "the program did not leave its loop: no Program Finished! box" || return 1
    focusDebugger
    press alt+F4
    waitFor 10 eval '! windowUp "Z:.*prog.bas"' || fail "the debugger window did not close" || return 1
    echo "a global set to 1 with Evaluate and Modify let the program leave its loop and finish, as expected"
}

runScenario
