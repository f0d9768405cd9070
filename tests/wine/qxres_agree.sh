#!/usr/bin/env bash
# Runs the Linux qxres and QXRES.EXE under Wine on the same inputs, each in its own folder:
# every .QXR file and every console line must be identical.
# Usage: qxres_agree.sh NATIVE_QXRES WINDOWS_QXRES FIXTURE_DIR WINE_RUN WINEPREFIX
set -u
native=$1 windows=$2 fixtures=$3 winerun=$4 prefix=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/linux" "$work/windows" "$work/inputs"

cp "$fixtures"/*.res "$work/inputs/"
: > "$work/inputs/empty.res"
printf '\377\012\000\377\001\000\060\020\003\000\000\000abc' > "$work/inputs/sixteen.res"
head -c 70 "$fixtures/program.res" > "$work/inputs/cut.res"
cp "$work/inputs"/* "$work/linux/"
cp "$work/inputs"/* "$work/windows/"

failures=0
check() { # check DESCRIPTION ARGS...
    local what=$1
    shift
    (cd "$work/linux" && "$native" "$@") > "$work/linux.txt" 2>&1
    (cd "$work/windows" && "$winerun" "$prefix" "$windows" "$@") 2>&1 | tr -d '\r' > "$work/windows.txt"
    if ! cmp -s "$work/linux.txt" "$work/windows.txt"; then
        echo "DIFFERENT console text for $what:"
        diff "$work/linux.txt" "$work/windows.txt"
        failures=$((failures + 1))
    fi
}

for input in "$work/inputs"/*.res; do
    name=$(basename "$input" .res)
    check "$name" "$name"
    if [ -e "$work/linux/$name.qxr" ] || [ -e "$work/windows/$name.qxr" ]; then
        if ! cmp "$work/linux/$name.qxr" "$work/windows/$name.qxr"; then
            echo "DIFFERENT output for $name"
            failures=$((failures + 1))
        else
            echo "same $name.qxr ($(stat -c %s "$work/linux/$name.qxr") bytes)"
        fi
    fi
done
check "no argument"
check "a question" "/?"
check "a missing file" missing
check "a quoted name with its extension" '"program.res"'

if [ "$failures" -ne 0 ]; then
    echo "$failures difference(s) between the Linux and the Windows converter"
    exit 1
fi
echo "the Linux and the Windows converter agree"
