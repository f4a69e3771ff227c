#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need.
# Idempotent: does nothing when everything is present.
set -euo pipefail

packages=(
    g++ cmake ninja-build make pkgconf
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-svg-dev qt6-translations-l10n
    libqcustomplot-dev libcli11-dev nlohmann-json3-dev libcsv-dev libxlsxwriter-dev libzip-dev libical-dev libexpat1-dev
    python3-openpyxl python3-icalendar poppler-utils python3-pyatspi at-spi2-core dbus xdotool
    appstream dpkg-dev file help2man
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev
    xvfb xauth fonts-dejavu-core fonts-liberation2 locales
)

# Locales the tests read regional settings from.
test_locales=(ru_RU de_DE)

"$(dirname "$0")/install-packages.sh" "${packages[@]}"

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

for l in "${test_locales[@]}"; do
    if ! locale -a 2>/dev/null | grep -qi "^${l}\.utf-\?8$"; then
        echo "Generating locale ${l}.UTF-8"
        "${sudo[@]}" localedef -i "$l" -f UTF-8 "${l}.UTF-8"
    fi
done
