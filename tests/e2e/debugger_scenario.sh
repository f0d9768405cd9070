#!/usr/bin/env bash
# Debugging a program in QXIDE.EXE as a user does, driven with xdotool: Debug File from the Run
# menu, F8 into a procedure, F9 on a line, F5 to it, Shift+F5 for a new run that keeps the
# breakpoint, F5 to it again (photographed), then on to the end and "Program Finished!", and the
# debugger closed with Alt+F4. The execution line is found on the screen by its colour.
# Usage: debugger_scenario.sh QXIDE.EXE WINE_RUN WINEPREFIX SCREENSHOT.png
set -u
ide=$1 winerun=$2 prefix=$3 shot=$4
export WINEPREFIX=$prefix WINEDEBUG=-all
. "$(dirname "$0")/ide_driver.sh"
. "$(dirname "$0")/debugger_driver.sh"

attempt() {
    printf '#COMPILE EXE\r\n#DIM ALL\r\nGLOBAL total AS LONG\r\nSUB Add(BYVAL n AS LONG)\r\n  total = total + n\r\n  total = total * 1\r\nEND SUB\r\nFUNCTION QxMain () AS LONG\r\n  Add 1\r\n  Add 2\r\n  PRINT total\r\nEND FUNCTION\r\n' >"$work/prog.bas"
    startIde "Z:$work/prog.bas" || return 1
    press alt+r
    press d
    answerBox "Velbrook Console Compiler" || fail "no compile results" || return 1
    waitFor 30 windowUp "Z:.*prog.bas" || fail "the debugger window did not show the program" || return 1
    # No click: the debugger keeps the keyboard although the program's console appears after
    # the first stop.
    local first into mark
    waitFor 20 hasExecutionRow || fail "no execution line at the first stop" || return 1
    first=$(executionRow)
    waitFor 20 consoleUp || fail "the program's console did not show" || return 1
    sleep 0.5 # it takes the keyboard as it shows
    keysBack || return 1
    press F8
    waitFor 10 stoppedAway "$first" || fail "F8 did not move the execution line" || return 1
    into=$(executionRow)
    [ "$into" -lt "$first" ] || fail "F8 did not go into the procedure above" || return 1
    local line=$(( (first - into) / 4 )) # QxMain's first line is four lines below Add's
    press Down
    press F9
    waitFor 10 hasBreakpointRow
    mark=$(breakpointRow)
    [ "$mark" = "$((into + line))" ] || fail "no breakpoint drawn on the line below ($mark)" || return 1
    press F5
    waitFor 10 stoppedAt "$mark" || fail "F5 did not stop at the breakpoint" || return 1
    press shift+F5
    waitFor 15 stoppedAt "$first" || fail "Shift+F5 did not start again at the first line" || return 1
    keysBack || return 1
    press F5
    waitFor 10 stoppedAt "$mark" || fail "the breakpoint was not kept across the reset" || return 1
    sleep 0.5
    import -window root "$shot" 2>/dev/null
    press F9
    waitFor 10 noBreakpointRow || fail "F9 did not remove the breakpoint" || return 1
    press F5
    answerBox "Velbrook" || fail "no Program Finished! box" || return 1

    focusDebugger
    press alt+F4
    waitFor 10 eval '! windowUp "Z:.*prog.bas"' || fail "the debugger window did not close" || return 1
    echo "stepped into a procedure, stopped at a breakpoint before and after a reset, ran to the end, as expected"
}

runScenario
