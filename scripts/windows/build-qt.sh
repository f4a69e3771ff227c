#!/usr/bin/env bash
# build-qt.sh SDK: cross-builds Qt's base module (shared, as Qt is shipped
# on Windows) and QCustomPlot from Debian's sources into SDK/prefix, with the
# build machine's Qt tools (moc, rcc, uic) of the same version. Qt takes
# about 20 minutes with 8 build jobs (40 with 2), once: a module already
# built (a stamp in SDK/stamps) is kept.
set -euo pipefail

source "$(dirname "$0")/common.sh" "$1"

qt_host=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
# Qt and QCustomPlot are DLLs, sharing the MinGW runtime's DLLs with torv.
toolchain+=(-DTORV_WINDOWS_STATIC=OFF)

if [ ! -f "$sdk/stamps/qtbase" ]; then
    echo "Building Qt for Windows (20 to 40 minutes)"
    src=$(fetch qt6-base)
    # Debian's source drops the Wintab headers tablets need, and the
    # Windows platform plugin of this version needs OpenGL (dynamic OpenGL
    # is chosen). Networking, SQL and D-Bus are not used.
    logged qtbase cmake -S "$src" -B "$sdk/build/qtbase" -G Ninja -Wno-dev "${toolchain[@]}" \
        "${qt_host[@]}" -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_zstd=OFF -DFEATURE_opengl_desktop=OFF -DFEATURE_system_zlib=OFF \
        -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_doubleconversion=OFF
    logged qtbase cmake --build "$sdk/build/qtbase" -j "$jobs"
    logged qtbase cmake --install "$sdk/build/qtbase"
    touch "$sdk/stamps/qtbase"
fi

if [ ! -f "$sdk/stamps/qcustomplot" ]; then
    echo "Building QCustomPlot for Windows"
    src=$(fetch qcustomplot)
    logged qcustomplot cmake -S "$src" -B "$sdk/build/qcustomplot" -G Ninja -Wno-dev \
        "${toolchain[@]}" "${qt_host[@]}" -DUSE_QT_VERSION=6
    logged qcustomplot cmake --build "$sdk/build/qcustomplot" -j "$jobs"
    logged qcustomplot cmake --install "$sdk/build/qcustomplot"
    touch "$sdk/stamps/qcustomplot"
fi
