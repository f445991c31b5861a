#!/usr/bin/env bash
# Runs one Windows test program under Wine, as ctest's emulator of the cross build:
#   run_under_wine.sh PROGRAM.exe [ARGUMENTS...]
# Qt Test's console output does not reach Wine's standard output, so the program writes its
# log into a file, which is printed here; the program's exit code is this script's.
# PIXTOMA_WINE_PREFIX names the Wine prefix (scripts/windows.sh makes a fresh one in the build
# folder), PIXTOMA_WINE_DLLS the folders of the DLLs (Windows paths, ';'-separated) and
# PIXTOMA_WINE_PLUGINS Qt's plugin folder.
set -uo pipefail
program=$1
shift
export WINEPREFIX="${PIXTOMA_WINE_PREFIX:?the Wine prefix is not set}"
export WINEDEBUG=-all
export WINEPATH="${PIXTOMA_WINE_DLLS:?the DLL folders are not set}"
export QT_PLUGIN_PATH="${PIXTOMA_WINE_PLUGINS:?the plugin folder is not set}"
# Wine keeps the QT_ variables of Linux away from Windows programs and hands them WINEQT_ ones
# instead, without the prefix.
while IFS='=' read -r name _; do
    export "WINE$name=${!name}"
done < <(env | grep -o '^QT_[A-Za-z0-9_]*=')
log=$(mktemp "${TMPDIR:-/tmp}/pixtoma-wine-XXXXXX.txt")
trap 'rm -f "$log"' EXIT
# Only Qt Test programs write such a log; any other program runs as it is.
if [[ "$(basename "$program")" == tst_* ]]; then
    # Wine's drive Z: is the root of this machine.
    wine "$program" "$@" -o "Z:${log//\//\\},txt" </dev/null &
    child=$!
    # Now and then a program that has finished its tests does not end under Wine: once its
    # log is complete it is given a while, then ended, and its own totals tell the result.
    while kill -0 "$child" 2>/dev/null; do
        if grep -q '^\*\*\*\*\*\*\*\*\* Finished testing of' "$log" 2>/dev/null; then
            for _ in $(seq 50); do kill -0 "$child" 2>/dev/null || break; sleep 0.2; done
            break
        fi
        sleep 0.2
    done
    if kill -0 "$child" 2>/dev/null; then
        kill "$child" 2>/dev/null
        wait "$child"
        failed=$(sed -n 's/^Totals: [0-9]* passed, \([0-9]*\) failed.*/\1/p' "$log")
        status=${failed:-1}
        echo "(the program did not end by itself after its tests; its totals give the result)"
    else
        wait "$child"
        status=$?
    fi
    cat "$log"
else
    wine "$program" "$@" </dev/null
    status=$?
fi
exit $status
