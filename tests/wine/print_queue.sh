#!/usr/bin/env bash
# Print File on a real printer under Wine: PRINTDRIVER.EXE prints through the real print dialog
# to a PDF queue of a private CUPS scheduler, and the PDF files are read back: the heading, the
# pages, a wrapped line's two parts and their indent, keyword case, a selection, cancelling,
# a file gone from disk, an overlong title, the largest document, and a queue that stops
# taking jobs in the middle of one.
# Usage: print_queue.sh PRINTDRIVER.EXE WINE_RUN WINEPREFIX WORKDIR
set -u
driver=$1 winerun=$2 prefix=$3 work=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=$prefix WINEDEBUG=-all
queue_dir=$work/queue
. "$(dirname "$0")/print_queue_common.sh"

failures=0
ok() { echo "ok: $*"; }
bad() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() { # expect DESCRIPTION CONDITION-COMMAND...
    local what=$1; shift
    if "$@"; then ok "$what"; else bad "$what"; fi
}
has() { grep -qE -- "$2" <<<"$1"; }
pdf_arrives() { newest_pdf "$@" >/dev/null; }

tag=qxp$$
docs=$work/docs
rm -rf "$docs" && mkdir -p "$docs"
# The run's PDF files end up in WORKDIR/pdf, to look at after the run.
rm -rf "$work/pdf" && mkdir -p "$work/pdf"
trap 'printer_down; mv "$pdf_dir/$tag"*.pdf "$work/pdf/" 2>/dev/null' EXIT
printer_up || { echo "FAIL: no PDF printer"; exit 1; }

# A source of 300 lines: every tenth one too long for the page, wrapping after its indent.
make_source() { # make_source FILE
    local i
    for i in $(seq 0 299); do
        if [ $((i % 10)) -eq 0 ]; then
            printf '    print "line %d"; x + y * 2 %s + tail_end(a, b)\r\n' "$i" "$(printf 'w%.0s' $(seq 70))"
        else
            printf 'for i = 1 to %d\r\n' "$i"
        fi
    done >"$1"
}
winpath() { echo "Z:${1//\//\\}"; }
run() { # run NAME SCENARIO [ARGS]: prints the driver's last line; all it said is in $work/$NAME.out
    local name=$1; shift
    timeout 120 "$winerun" "$prefix" "$driver" "$(winpath "$docs/$name.bas")" "$@" 2>/dev/null | tr -d '\r' \
        >"$work/$name.out"
    tail -1 "$work/$name.out"
}
said() { grep -qxF -- "$2" "$work/$1.out"; } # said NAME LINE

# The whole document, as source.
make_source "$docs/$tag-all.bas"
report=$(run "$tag-all" ok)
expect "whole document: job reports success and leaves the windows as they were ($report)" \
    [ "$report" = "result=1 owner-enabled=1 abort-dialog-gone=1 text-kept=1" ]
expect "no selection: the print dialog offers no Selection" said "$tag-all" "print: selection-enabled=0 selection-checked=0"
expect "the Printing dialog: its text, Cancel, no Close, the owner disabled meanwhile" said "$tag-all" \
    "printing: text=Press cancel button to cancel print job... button=Cancel close-grayed=1 owner-enabled=0"
pdf=$(newest_pdf "$tag-all" 60) || { bad "whole document: no PDF"; exit 1; }
text=$(pdf_text "$pdf")
pages=$(pdf_pages "$pdf")
size=$(stat -c %s "$docs/$tag-all.bas")
grouped=$(echo "$size" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')
stamp=$(date -r "$docs/$tag-all.bas" '+%m-%d-%Y, %H:%M')
first=$(grep -m1 -v '^ *$' <<<"$text")
expect "heading names the file, its size and time" \
    has "$(tr -s ' ' <<<"$first")" "^ *$tag-all\.bas - Size: $grouped bytes, Modified: $stamp\$"
expect "heading is centred" has "$first" "^ {6,}$tag-all"
expect "300 lines with every tenth wrapped once fill 6 pages" [ "$pages" = 6 ]
expect "keywords upper-cased, the string as typed" has "$text" '^    PRINT "line 0"; x \+ y \* 2 *$'
expect "wrapped line: second part at the line's indent" has "$text" '^    w{70} \+$'
expect "wrapped line: last part at the line's indent" has "$text" '^    tail_end\(a, b\)$'
expect "every line printed, in order" \
    [ "$(grep -cE '^FOR i = 1 TO [0-9]+$' <<<"$text")" = 270 ]
expect "last line printed" has "$text" '^FOR i = 1 TO 299$'

# The same text as a plain document: printed as stored.
cp "$docs/$tag-all.bas" "$docs/$tag-plain.bas"
run "$tag-plain" plain >/dev/null
pdf=$(newest_pdf "$tag-plain" 60) && text=$(pdf_text "$pdf")
expect "plain text keeps its keywords as typed" has "${text:-}" '^for i = 1 to 1$'

# Lines 11 to 15 selected (to the start of line 16): only they print, under the heading.
cp "$docs/$tag-all.bas" "$docs/$tag-sel.bas"
report=$(run "$tag-sel" selection 10 15)
pdf=$(newest_pdf "$tag-sel" 60) && text=$(pdf_text "$pdf")
body=$(grep -v '^ *$' <<<"${text:-}" | tail -n +2)
expect "selection: success" has "$report" '^result=1 '
expect "selection: the print dialog offers it, chosen" said "$tag-sel" "print: selection-enabled=1 selection-checked=1"
expect "selection: exactly lines 11 to 15" \
    [ "$(echo "$body" | tr -s ' ' | tr '\n' '|')" = ' PRINT "line 10"; x + y * 2| w'"$(printf 'w%.0s' $(seq 69))"' +| tail_end(a, b)|FOR i = 1 TO 11|FOR i = 1 TO 12|FOR i = 1 TO 13|FOR i = 1 TO 14|' ]

# A cancelled print dialog prints nothing.
cp "$docs/$tag-all.bas" "$docs/$tag-nodlg.bas"
report=$(run "$tag-nodlg" cancel-dialog)
expect "cancelled dialog: result false, windows as they were" \
    [ "$report" = "result=0 owner-enabled=1 abort-dialog-gone=1 text-kept=1" ]
sleep 3
expect "cancelled dialog: no job" [ -z "$(ls "$pdf_dir/$tag-nodlg"* 2>/dev/null)" ]

# Cancel in the "Printing" dialog: the job stops after the page being printed.
cp "$docs/$tag-all.bas" "$docs/$tag-cancel.bas"
report=$(run "$tag-cancel" cancel-job)
expect "cancelled job: result false, windows as they were" \
    [ "$report" = "result=0 owner-enabled=1 abort-dialog-gone=1 text-kept=1" ]
if pdf=$(newest_pdf "$tag-cancel" 30); then
    expect "cancelled job: fewer pages ($(pdf_pages "$pdf") of 6)" [ "$(pdf_pages "$pdf")" -lt 6 ]
else
    ok "cancelled job: stopped before its first page was out"
fi

# The file deleted after opening: no heading, the first line on the second row.
cp "$docs/$tag-all.bas" "$docs/$tag-gone.bas"
report=$(run "$tag-gone" deleted)
pdf=$(newest_pdf "$tag-gone" 60) && text=$(pdf_text "$pdf")
expect "file gone from disk: success" has "$report" '^result=1 .*text-kept=1$'
expect "file gone from disk: the text starts with the first line" \
    [ "$(grep -m1 -v '^ *$' <<<"${text:-}")" = '    PRINT "line 0"; x + y * 2' ]

# A caption of 300 characters: the title is cut to 256, the job still prints.
cp "$docs/$tag-all.bas" "$docs/$tag-long.bas"
report=$(run "$tag-long" long-title)
expect "overlong title: success" [ "$report" = "result=1 owner-enabled=1 abort-dialog-gone=1 text-kept=1" ]
expect "overlong title: the job is printed" pdf_arrives "$tag-longqqqq" 60

# The largest document the editor holds, 65,520 lines of 256 characters, cancelled as soon as
# the "Printing" dialog shows: the job stops after its first pages and all is as it was.
awk 'BEGIN { s = ""; for (i = 0; i < 51; i++) s = s "word+"; s = s "x"; for (i = 0; i < 65520; i++) printf "%s\r\n", s }' \
    >"$docs/$tag-huge.bas"
report=$(run "$tag-huge" cancel-job)
expect "largest document, cancelled: result false, windows and text as they were" \
    [ "$report" = "result=0 owner-enabled=1 abort-dialog-gone=1 text-kept=1" ]
if pdf=$(newest_pdf "$tag-huge" 30); then
    expect "largest document, cancelled: a few of its 8,000 pages ($(pdf_pages "$pdf"))" [ "$(pdf_pages "$pdf")" -lt 10 ]
fi

# The queue stops taking jobs while a document prints: the job ends, the windows come back
# and the text is untouched (the spooler drops the job; no PDF file appears).
for i in $(seq 1 3000); do printf 'for i = 1 to %d: print i: next\r\n' "$i"; done >"$docs/$tag-stop.bas"
run "$tag-stop" ok >"$work/stop.report" &
runner=$!
for _ in $(seq 1 300); do
    xdotool search --name '^Printing$' >/dev/null 2>&1 && break
    sleep 0.1
done
cupsreject -h "$CUPS_SERVER" PDF >/dev/null 2>&1
cupsdisable -h "$CUPS_SERVER" PDF >/dev/null 2>&1
wait "$runner"
report=$(cat "$work/stop.report")
expect "queue gone mid-job: the job ends with the windows and text as they were" \
    has "$report" '^result=[01] owner-enabled=1 abort-dialog-gone=1 text-kept=1$'
cupsenable -h "$CUPS_SERVER" PDF >/dev/null 2>&1
cupsaccept -h "$CUPS_SERVER" PDF >/dev/null 2>&1

echo "$failures failed"
[ "$failures" -eq 0 ]
