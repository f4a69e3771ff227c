#!/usr/bin/env bash
# Checks torv's window through AT-SPI, the interface a screen reader uses, on a
# session bus and an X server of its own (see check-atspi.py).
# Usage: scripts/check-atspi.sh [path/to/torv]   (default: build/src/app/torv)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec dbus-run-session -- /usr/bin/python3 "$here/check-atspi.py" "${1:-build/src/app/torv}"
