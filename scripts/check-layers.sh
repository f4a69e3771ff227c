#!/usr/bin/env bash
# Checks the include rules that keep the layers apart (see CONTRIBUTING.md):
# inside src/calc a file includes headers of its own folder and of lower
# layers only, and nothing from outside calc but the texts and the platform
# below it; the platform includes only the texts and no Qt; the calculation
# knows no cell tables; torv-cli includes nothing of the window; work reaches
# Qt's thread pool only through src/qt, which sets the calculation's control
# word.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The layers of src/calc, from the bottom; folders on one line are one layer
# and do not include each other.
layers=("base" "trig" "store" "parallel" "angles" "phases" "run" "hindcast")

rank_of() {
    local i
    for i in "${!layers[@]}"; do
        for folder in ${layers[$i]}; do
            if [ "$folder" = "$1" ]; then echo "$i"; return; fi
        done
    done
    echo -1
}

failures=0
fail() {
    echo "$1"
    failures=$((failures + 1))
}

while IFS= read -r file; do
    folder=$(echo "$file" | cut -d/ -f3)
    own=$(rank_of "$folder")
    if [ "$own" -lt 0 ]; then
        fail "$file: folder src/calc/$folder is not one of the layers"
        continue
    fi
    while IFS= read -r included; do
        case "$included" in
            calc/*)
                target=$(echo "$included" | cut -d/ -f2)
                rank=$(rank_of "$target")
                if [ "$target" != "$folder" ] && { [ "$rank" -lt 0 ] || [ "$rank" -ge "$own" ]; }; then
                    fail "$file includes $included, from a layer not below its own"
                fi
                ;;
            text/* | platform/*)
                ;;
            */*)
                fail "$file includes $included, from outside the calculation and the texts and platform below it"
                ;;
        esac
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src/calc -name '*.h' -o -name '*.cpp' | sort)

if grep -rhE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src/platform | grep -vE '"(text|platform)/'; then
    fail "src/platform includes more than the texts and itself (above)"
fi
if grep -rlE '#[[:space:]]*include[[:space:]]*<Q' src/platform; then
    fail "src/platform uses Qt (above)"
fi

if grep -rln 'CellTable' src/calc; then
    fail "the calculation names a cell table (above)"
fi
if grep -rln '#include "ui/' src/cli; then
    fail "torv-cli includes the window's headers (above)"
fi

if grep -rlE '#[[:space:]]*include[[:space:]]*<QtConcurrent' src bench | grep -v '^src/qt/'; then
    fail "QtConcurrent used outside src/qt (above): use qt/extended_concurrent.h"
fi
if grep -rhE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src/qt | grep -vE '"(calc|qt)/'; then
    fail "src/qt includes more than the calculation and itself (above)"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures include rule(s) broken"
    exit 1
fi
echo "include rules hold"
