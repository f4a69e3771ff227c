#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time,
# starting from a copy of its seed corpus (with the tests' hostile files for
# the workbook and session targets) and its dictionary, if it has one
# (fuzz/<target>.dict). Exits non-zero on the first target
# that reports a finding (the crashing input is left in fuzz-out/<target>/).
#
#   FUZZ_SECONDS  seconds per target (default 60)
#   FUZZ_BUILD    build directory (default build-fuzz)
#   FUZZ_TARGETS  targets to run (default: all of them)
#   FUZZ_JOBS     build parallelism (default 2)
# Value profiling lets the fuzzer climb numeric comparisons such as the
# range limits, which plain coverage cannot tell apart.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

seconds="${FUZZ_SECONDS:-60}"
build="$(realpath -m "${FUZZ_BUILD:-build-fuzz}")"
jobs="${FUZZ_JOBS:-2}"
targets=(${FUZZ_TARGETS:-integer_text_fuzz date_text_fuzz number_text_fuzz input_reader_fuzz
                         event_table_fuzz workbook_fuzz session_reader_fuzz})

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DTORV_FUZZ=ON -DTORV_BUILD_UI=OFF -DTORV_BUILD_BENCH=OFF \
    >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}" hostile_seeds
# The tests' hostile files join the seeds of the workbook and session targets.
"$build/fuzz/hostile_seeds" fuzz-out

status=0
for target in "${targets[@]}"; do
    out="fuzz-out/$target"
    mkdir -p "$out/corpus"
    cp -n fuzz/corpus/"$target"/* "$out/corpus/" 2>/dev/null || true
    max_len=4096
    case "$target" in
        input_reader_fuzz | event_table_fuzz | workbook_fuzz | session_reader_fuzz) max_len=65536 ;;
    esac
    # A target's dictionary, where it has one: the XML names of a workbook.
    dict=()
    [ -f "fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")
    echo "== $target: ${seconds}s"
    if ! (cd "$out" && "$build/fuzz/$target" -max_total_time="$seconds" "${dict[@]}" \
              -max_len="$max_len" -use_value_profile=1 -print_final_stats=1 corpus >log.txt 2>&1); then
        echo "!! $target reported a finding; see $out/log.txt and $out/crash-*" >&2
        tail -n 30 "$out/log.txt" >&2
        status=1
        break
    fi
    grep -E '^stat::number_of_executed_units|Done [0-9]+ runs' "$out/log.txt" || true
done
exit "$status"
