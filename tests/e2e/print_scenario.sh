#!/usr/bin/env bash
# Print File in QXIDE.EXE as a person uses it, on the test display with xdotool: a source named
# on the command line, Ctrl+P, Return in the print dialog; the job lands as a PDF file on the
# PDF printer of a private CUPS scheduler, with the heading and the keywords in upper case.
# Usage: print_scenario.sh QXIDE.EXE WINE_RUN WINEPREFIX WORKDIR
set -u
ide=$1 winerun=$2 prefix=$3 queue_work=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=$prefix WINEDEBUG=-all
. "$(dirname "$0")/ide_driver.sh"
queue_dir=$queue_work/queue
. "$root/tests/wine/print_queue_common.sh"

printer_up || { echo "no PDF printer"; exit 1; }
name=qxe2e$$

attempt() {
    {
        printf "' printed from the IDE\r\n"
        for i in $(seq 1 40); do printf 'for i = 1 to %d: print i: next\r\n' "$i"; done
    } >"$work/$name.bas"
    startIde "Z:$work/$name.bas" || return 1

    press ctrl+p
    waitFor 20 windowUp "Print" || fail "no print dialog" || return 1
    sleep 1
    press Return
    local pdf
    pdf=$(newest_pdf "$name" 60) || fail "no PDF from the job" || return 1
    local text
    text=$(pdf_text "$pdf")
    grep -m1 -v '^ *$' <<<"$text" | tr -s ' ' | grep -qE "^ ?$name\.bas - Size: [0-9,]+ bytes, Modified: [0-9]{2}-[0-9]{2}-[0-9]{4}, [0-9]{2}:[0-9]{2}\$" ||
        fail "the heading is not as expected: $(head -3 <<<"$text")" || return 1
    grep -qx "FOR i = 1 TO 40: PRINT i: NEXT" <<<"$text" || fail "the last line is not printed in keyword case" || return 1
    grep -qx "' printed from the IDE" <<<"$text" || fail "the remark is not printed as typed" || return 1
    windowUp "$caption" || fail "the IDE is gone after printing" || return 1

    # The IDE still takes keys: a new line typed and saved.
    press ctrl+Home
    typeText "x = 1"; press Return
    press ctrl+s
    waitFor 30 grep -q '^x = 1' "$work/$name.bas" || fail "the IDE did not save after printing" || return 1
    press alt+F4
    waitFor 30 ideEnded || fail "the IDE did not end" || return 1
    mkdir -p "$queue_work/pdf" && mv "$pdf" "$queue_work/pdf/"
    echo "printed with Ctrl+P and Return: $(pdf_pages "$queue_work/pdf/$(basename "$pdf")") page(s), heading and keyword case as expected"
}

trap 'printer_down' EXIT
( runScenario )
status=$?
printer_down
rm -f "$pdf_dir/$name"*.pdf
exit $status
