#!/usr/bin/env bash
# A user's first session with QXIDE.EXE on the test display, driven with xdotool: a file named
# on the command line, typed into and saved with Ctrl+S (checked with its .BAK); a second file
# through the open dialog, closed and opened again from the recent-files menu; typed into; the
# windows tiled and photographed; the IDE closed with Alt+F4, answering the save question.
# Usage: ide_scenario.sh QXIDE.EXE WINE_RUN WINEPREFIX SCREENSHOT.png
set -u
ide=$1 winerun=$2 prefix=$3 shot=$4
export WINEPREFIX=$prefix WINEDEBUG=-all
. "$(dirname "$0")/ide_driver.sh"

attempt() {
    printf 'print 1\r\n' >"$work/first.bas"
    printf 'b = 2\r\n' >"$work/second.bas"
    startIde "Z:$work/first.bas" || return 1

    typeText "x = 2"; press Return
    press ctrl+s
    waitFor 30 saved "$work/first.bas" || fail "no backup after Ctrl+S" || return 1
    sameText "$work/first.BAK" 'print 1\r\n' || fail "first.BAK does not hold the file as it was" || return 1
    sameText "$work/first.bas" 'x = 2\r\nPRINT 1\r\n' || fail "first.bas was not saved as typed" || return 1

    press ctrl+o
    waitFor 20 windowUp "Open" || fail "the open dialog did not come up" || return 1
    sleep 1
    # The dialog opens in the folder of the file last opened.
    typeText "second.bas"; press Return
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
    waitFor 30 windowUp "Velbrook - second.bas" || fail "no save question on closing" || return 1
    press Return
    waitFor 30 ideEnded || fail "the IDE did not end" || return 1
    sameText "$work/second.bas" 'y = 3\r\nb = 2\r\n' || fail "second.bas was not saved on closing" || return 1
    sameText "$work/second.BAK" 'b = 2\r\n' || fail "second.bas has no backup" || return 1
    echo "typed, saved with a backup, reopened from the recent files and saved on closing, as expected"
}

runScenario
