#!/usr/bin/env bash
# app-test.sh SDK APP_BUILD FOLDER INSTALLER LINUX_BUILD: checks, under Wine,
# what make windows built with Qt, which make windows-test cannot reach:
#   1. work on Qt's thread pool runs with the calculation's x87 control word
#      (extended_concurrent_test), and the one wait for it and its tasks
#      behave as on Linux (background_task_test), run beside the program's
#      own DLLs;
#   2. torv-cli.exe --report of the example writes the words and numbers that
#      the Linux build's report has, the chart's axis numbers among them;
#   3. a silent install and uninstall leave the registry's keys as they were.
# Each in a Wine prefix of its own, made afresh in APP_BUILD.
set -euo pipefail

sdk=$1
build=$(cd "$2" && pwd)
folder=$(cd "$3" && pwd)
installer=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
linux_build=$(cd "$5" && pwd)
repo=$(cd "$(dirname "$0")/../.." && pwd)
work="$build/app-test"
rm -rf "$work"
mkdir -p "$work"

export WINEDEBUG=-all WINEPREFIX="$work/wine" WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver
mkdir -p "$WINEPREFIX"
"$server" -k 2>/dev/null || true
"$server" -p
trap '"$server" -k 2>/dev/null || true' EXIT
"$wine" wineboot --init >/dev/null 2>&1
failures=0
fail() {
    echo "FAILED: $1"
    failures=$((failures + 1))
}

echo "1. Qt's thread pool, the x87 control word, the wait and the tasks"
cp -r "$folder" "$work/pool"
for test in extended_concurrent_test background_task_test; do
    cmake --build "$build" --target "$test" >/dev/null
    cp "$build/tests/$test.exe" "$work/pool/"
    if ! (cd "$work/pool" && "$wine" "$test.exe"); then
        fail "$test"
    fi
done

echo "2. The example's report, on Windows and on Linux"
example="$repo/examples/events.tsv"
args=(--short-date-format dd.MM.yyyy --decimal-separator , --end-date 31.12.2025 --threshold 5)
"$linux_build/src/cli/torv-cli" "${args[@]}" --report "$work/linux.pdf" "$example" >/dev/null
(cd "$work" && "$wine" "$folder/torv-cli.exe" "${args[@]}" --report windows.pdf "$example") \
    >/dev/null
# The words and numbers, sorted: the two systems' fonts may break a
# paragraph's lines elsewhere, and pdftotext reads the table's cells in the
# order of their places on the page. The time of the run differs, and Wine's
# prefix may write it with AM or PM.
words() {
    pdftotext "$1" - | tr -s ' \t\r\n\f' '\n\n\n\n\n' | sed '/^$/d' |
        grep -vxE '[0-9]{1,2}:[0-9]{2}:[0-9]{2}|AM|PM' | sort
}
if [ ! -s "$work/windows.pdf" ]; then
    fail "torv-cli.exe --report wrote no file"
elif ! diff <(words "$work/linux.pdf") <(words "$work/windows.pdf") >"$work/report.diff"; then
    fail "the reports differ (Linux <, Windows >):"
    head -n 20 "$work/report.diff"
else
    echo "the same $(words "$work/linux.pdf" | wc -l) words and numbers"
fi

echo "3. The registry after a silent install and uninstall"
# The keys an installer of a program may touch.
keys=("HKEY_LOCAL_MACHINE\\Software\\Classes" "HKEY_LOCAL_MACHINE\\Software\\torv"
      "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
      "HKEY_CURRENT_USER\\Software\\Classes")
registry() {  # registry FILE: the keys above, one export each
    : >"$1"
    for key in "${keys[@]}"; do
        if "$wine" regedit /E "$work/key.reg" "$key" 2>/dev/null && [ -f "$work/key.reg" ]; then
            iconv -f UTF-16LE -t UTF-8 "$work/key.reg" | tr -d '\r' >>"$1"
            rm -f "$work/key.reg"
        else
            echo "; no $key" >>"$1"
        fi
    done
}
registry "$work/before.reg"
"$wine" "$installer" /S
registry "$work/installed.reg"
for made in '[HKEY_LOCAL_MACHINE\Software\Classes\.csv\OpenWithProgids]' \
            '[HKEY_LOCAL_MACHINE\Software\Classes\torv.session\shell\open\command]' \
            '[HKEY_LOCAL_MACHINE\Software\torv]'; do
    grep -qiF "$made" "$work/installed.reg" || fail "the install made no $made"
done
program_files=$("$wine" cmd /c echo %ProgramFiles% | tr -d '\r')
uninstaller=$("$wine" winepath -u "$program_files\\torv\\uninstall.exe")
[ -f "$uninstaller" ] || fail "no uninstaller at $uninstaller"
"$wine" "$program_files\\torv\\uninstall.exe" /S
# The uninstaller runs a copy of itself and returns at once: wait for it.
for _ in $(seq 60); do
    [ -e "$(dirname "$uninstaller")" ] || break
    sleep 1
done
registry "$work/after.reg"
if ! diff "$work/before.reg" "$work/after.reg" >"$work/registry.diff"; then
    fail "the registry after the uninstall is not the one before (before <, after >):"
    head -n 30 "$work/registry.diff"
else
    echo "the same $(grep -c '^\[' "$work/before.reg") keys before and after"
fi
[ ! -e "$(dirname "$uninstaller")" ] || fail "the program's folder is left"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
