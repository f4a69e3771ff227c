#!/usr/bin/env bash
# Builds the Debian package (make package) and checks what it carries: both
# programs, the desktop file, the icons, the MIME type, a manual page for each
# program and the AppStream entry, with dependencies found by dpkg-shlibdeps
# and nothing that the target's triggers generate. Prints its fields and
# contents. BUILD selects the build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}

make --no-print-directory package BUILD="$build"
deb=$(ls -t "$build"/torv_*.deb | head -n 1)
dpkg-deb --info "$deb"
contents=$(dpkg-deb --contents "$deb")
echo "$contents"

expected=(
    usr/bin/torv usr/bin/torv-cli
    usr/share/applications/torv.desktop
    usr/share/metainfo/torv.metainfo.xml
    usr/share/mime/packages/torv.xml
    usr/share/man/man1/torv.1.gz usr/share/man/man1/torv-cli.1.gz
    usr/share/icons/hicolor/scalable/apps/torv.svg
    usr/share/doc/torv/copyright usr/share/doc/torv/changelog.gz
    usr/share/doc/torv/examples/events.tsv usr/share/doc/torv/examples/shifts.tsv
)
for size in 16 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/torv.png")
done
missing=0
for path in "${expected[@]}"; do
    if ! grep -q " \./${path}\$" <<<"$contents"; then
        echo "missing from the package: /$path"
        missing=1
    fi
done
# The MIME database is built on the target by shared-mime-info's trigger.
if grep -q " \./usr/share/mime/[^p]" <<<"$contents"; then
    echo "the package carries a generated MIME database"
    missing=1
fi
depends=$(dpkg-deb --field "$deb" Depends)
if ! grep -q "libqt6widgets6" <<<"$depends"; then
    echo "no Qt dependency found by dpkg-shlibdeps: $depends"
    missing=1
fi
[ "$missing" -eq 0 ] && echo "package $deb: contents and dependencies as expected"
exit "$missing"
