#!/usr/bin/env bash
# RC.EXE under Wine against windres run directly: the same .RES bytes for every fixture script,
# and the resource compiler's error lines (with a failing exit code and no .RES) for a syntax
# error, a missing include file and a missing bitmap.
# Usage: rc_agree.sh RC_EXE WINDRES FIXTURE_DIR WINE_RUN WINEPREFIX
set -u
rc=$1 windres=$2 fixtures=$3 winerun=$4 prefix=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

cp "$fixtures"/*.rc "$fixtures"/*.ico "$fixtures"/*.bmp "$work/"
cd "$work"
for script in *.rc; do
    name=${script%.rc}
    "$windres" -J rc -O res -i "$script" -o "$name.direct.res" || fail "windres on $script"
    "$winerun" "$prefix" "$rc" "/I$(pwd)" "$script" > out.txt 2>&1
    code=$?
    out=$(tr -d '\r' < out.txt)
    if [ "$code" -ne 0 ] || ! cmp -s "$name.res" "$name.direct.res"; then
        fail "$script: exit $code, output: $out"
    else
        echo "same $name.res ($(stat -c %s "$name.res") bytes)"
    fi
done

# check SCRIPT_TEXT EXPECTED_LINE
check_error() {
    local what=$1 text=$2 expected=$3
    printf '%b' "$text" > bad.rc
    rm -f bad.res
    "$winerun" "$prefix" "$rc" bad.rc > out.txt 2>&1
    code=$?
    out=$(tr -d '\r' < out.txt)
    if [ "$code" -eq 0 ] || [ -e bad.res ] || ! grep -qxF "$expected" <<<"$out"; then
        fail "$what: exit $code, output: $out"
    else
        echo "$what: $expected"
    fi
}
check_error "a syntax error" '1 DIALOG 0,0,10,10\r\nBEGIN\r\n  PUSHBUTTON "OK" 1, 2\r\nEND\r\n' \
    'bad.rc(3) : error RC2104 : syntax error'
check_error "a missing include" '\r\n#include "nothere.h"\r\n' \
    "bad.rc(2) : error RC1015 : cannot open include file 'nothere.h'."
check_error "a missing bitmap" '1 DIALOG 0,0,10,10\r\nBEGIN\r\nEND\r\n7 BITMAP "gone.bmp"\r\n' \
    'bad.rc(4) : error RC2135 : file not found: gone.bmp (No such file or directory)'
printf '\r\n1 DIALOG 0,0,10,10\r\nBEGIN\r\n  PUSHBUTTON "OK" 1, 2\r\nEND\r\n' > part.rc2
check_error "an error in an include file" '#include "part.rc2"\r\n' 'part.rc2(4) : error RC2104 : syntax error'

# A failed run leaves the previous .RES as it was.
printf 'old' > bad.res
"$winerun" "$prefix" "$rc" bad.rc > /dev/null 2>&1
[ "$(cat bad.res)" = old ] || fail "a failed run replaced the previous .RES"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "RC.EXE agrees with windres"
