#!/usr/bin/env bash
# fetch-source.sh SDK PACKAGE: unpacks Debian's source package PACKAGE (with
# Debian's patches applied) into SDK/src/PACKAGE and prints that folder.
#
# apt is pointed at a configuration of its own under SDK/apt, so the
# machine's sources stay as they are. The newest version whose files the
# mirror serves is taken: a mirror may lag behind the security index.
set -euo pipefail

sdk=$1
package=$2
apt_dir="$sdk/apt"
dest="$sdk/src/$package"

if [ -f "$dest/.unpacked" ]; then
    echo "$dest"
    exit 0
fi

apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/none"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "Debug::NoLocking=1"
    -q
)

if [ ! -f "$apt_dir/updated" ]; then
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/none"
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    cat >"$apt_dir/sources.list" <<SOURCES
deb-src http://deb.debian.org/debian $codename main
deb-src http://deb.debian.org/debian $codename-updates main
deb-src http://deb.debian.org/debian-security $codename-security main
SOURCES
    apt-get "${apt_options[@]}" update >&2
    touch "$apt_dir/updated"
fi

work="$sdk/src/.fetch-$package"
rm -rf "$work"
mkdir -p "$work"
fetched=
for version in $(apt-cache "${apt_options[@]}" showsrc "$package" |
                 sed -n 's/^Version: //p' | sort -u -r -V); do
    if (cd "$work" && apt-get "${apt_options[@]}" source --download-only \
            "$package=$version" >&2); then
        fetched=$version
        break
    fi
    rm -rf "${work:?}"/*
done
rm -rf "$dest"
if [ -n "$fetched" ]; then
    dpkg-source --no-check -x "$work"/*.dsc "$dest" >&2
    # (dpkg-source leaves copies of the tarballs beside the folder.)
    find "$sdk/src" -maxdepth 1 -type f -name "${package}_*" -delete
else
    # Some mirrors serve a package's upstream tarball without Debian's part:
    # then the upstream source as Debian ships it, its checksum checked
    # against the index, without Debian's patches.
    version=$(apt-cache "${apt_options[@]}" showsrc "$package" |
              sed -n 's/^Version: //p' | sort -u -r -V | head -n 1)
    read -r url name _ checksum < <(
        apt-get "${apt_options[@]}" source --print-uris "$package=$version" 2>/dev/null |
        grep -E "\.orig\.tar\.[a-z0-9]+'" | tr -d "'")
    if [ -z "${url:-}" ] || ! curl -fsSL -o "$work/$name" "$url" ||
       [ "$(sha256sum "$work/$name" | cut -d ' ' -f 1)" != "${checksum#SHA256:}" ]; then
        echo "No source of $package could be fetched" >&2
        exit 1
    fi
    echo "Only the upstream source of $package $version is served: built without Debian's patches" >&2
    mkdir -p "$dest"
    tar -xf "$work/$name" -C "$dest" --strip-components=1
    fetched="$version (upstream)"
fi
rm -rf "$work"
echo "$fetched" >"$dest/.unpacked"
echo "$dest"
