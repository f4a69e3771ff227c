#!/usr/bin/env bash
# assemble.sh SDK BUILD DEST: lays out torv for Windows in DEST, as it is
# installed and as the portable zip holds it: the programs, the DLLs of Qt,
# QCustomPlot and the MinGW runtime beside them, Qt's platform, style and
# image plugins, Qt's Russian translations (platform-independent, taken from
# Debian's qt6-translations-l10n), and a qt.conf that tells Qt so.
set -euo pipefail

sdk=$1
build=$2
dest=$3
prefix="$sdk/prefix"
gcc_dlls=/usr/lib/gcc/x86_64-w64-mingw32/12-posix

rm -rf "$dest"
mkdir -p "$dest/platforms" "$dest/styles" "$dest/imageformats" "$dest/translations"
install -m 644 "$build/src/app/torv.exe" "$build/src/cli/torv-cli.exe" "$dest/"
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport Qt6Concurrent libQCustomPlotQt6; do
    install -m 644 "$prefix/bin/$dll.dll" "$dest/"
done
install -m 644 "$gcc_dlls/libstdc++-6.dll" "$gcc_dlls/libgcc_s_seh-1.dll" "$gcc_dlls/libquadmath-0.dll" \
    /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$dest/"
install -m 644 "$prefix/plugins/platforms/qwindows.dll" "$dest/platforms/"
install -m 644 "$prefix/plugins/styles/qwindowsvistastyle.dll" "$dest/styles/"
install -m 644 "$prefix"/plugins/imageformats/*.dll "$dest/imageformats/"
install -m 644 /usr/share/qt6/translations/qt*_ru.qm "$dest/translations/"
x86_64-w64-mingw32-strip --strip-unneeded "$dest"/*.exe "$dest"/*.dll "$dest"/*/*.dll
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$dest/qt.conf"
