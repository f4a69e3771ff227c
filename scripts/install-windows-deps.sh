#!/usr/bin/env bash
# Installs the Debian packages that cross-building for Windows and running
# the result under Wine need: MinGW-w64 with POSIX threads, Wine with its own
# fonts (without them Wine crashed shaping a Cyrillic path typed into a file
# dialog), and the GoogleTest sources the tests are built from. Idempotent.
set -euo pipefail

packages=(g++-mingw-w64-x86-64-posix wine64 fonts-wine googletest cmake ninja-build make
          dpkg-dev curl xz-utils python3)

"$(dirname "$0")/install-packages.sh" "${packages[@]}"
