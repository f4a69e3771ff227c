#!/usr/bin/env bash
# build-libs.sh SDK: cross-builds the C and C++ libraries the files and
# torv-cli use, from Debian's sources, as static libraries installed in
# SDK/prefix. A library already built (a stamp in SDK/stamps) is kept.
set -euo pipefail

source "$(dirname "$0")/common.sh" "$1"
host=x86_64-w64-mingw32

cmake_build() {  # cmake_build NAME SOURCE-FOLDER CMAKE-OPTION...
    local name=$1 source=$2
    shift 2
    logged "$name" cmake -S "$source" -B "$sdk/build/$name" -G Ninja -Wno-dev "${toolchain[@]}" \
        -DBUILD_SHARED_LIBS=OFF "$@"
    logged "$name" cmake --build "$sdk/build/$name" -j "$jobs"
    logged "$name" cmake --install "$sdk/build/$name"
}

step() {  # step NAME: true when NAME is still to be built
    if [ -f "$sdk/stamps/$1" ]; then return 1; fi
    echo "Building $1 for Windows"
}
done_step() { touch "$sdk/stamps/$1"; }

if step zlib; then
    src=$(fetch zlib)
    # (Debian's source drops zlib's Windows makefiles: the library is its
    # C files, compiled as its makefiles do.)
    mkdir -p "$sdk/build/zlib"
    logged zlib bash -c 'cd "$1" && shift && for c in adler32 compress crc32 deflate gzclose gzlib gzread \
            gzwrite infback inffast inflate inftrees trees uncompr zutil; do
        x86_64-w64-mingw32-gcc-posix -O2 -c "$1/$c.c" -o "$c.o"
    done && rm -f libz.a && x86_64-w64-mingw32-ar rcs libz.a ./*.o' _ "$sdk/build/zlib" "$src"
    install -D -m 644 "$sdk/build/zlib/libz.a" "$prefix/lib/libz.a"
    install -D -m 644 -t "$prefix/include" "$src/zlib.h" "$src/zconf.h"
    done_step zlib
fi

if step expat; then
    src=$(fetch expat)/expat
    # Debian's patches test `XML_DTD == 1`, as its autotools header defines
    # it; the CMake header defines it empty unless told.
    sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$src/expat_config.h.cmake"
    cmake_build expat "$src" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
        -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF \
        -DEXPAT_BUILD_PKGCONFIG=ON
    done_step expat
fi

if step libzip; then
    cmake_build libzip "$(fetch libzip)" -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF \
        -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF \
        -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
        -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
    done_step libzip
fi

if step libxlsxwriter; then
    src=$(fetch libxlsxwriter)
    # Under MinGW the library opens files by their ANSI names, which lose
    # every character outside the ANSI code page: it is made to take the
    # UTF-8 names and open them through the wide functions, as it does when
    # built with Microsoft's compiler.
    sed -i '/^#ifdef __MINGW32__$/,/^#endif$/d' "$src/src/packager.c" "$src/src/utility.c"
    /usr/bin/python3 - "$src/CMakeLists.txt" <<'PATCH'
import sys
path = sys.argv[1]
text = open(path).read()
text = text.replace("    if(MSVC)\n        list(APPEND LXW_SOURCES third_party/minizip/iowin32.c)",
                    "    if(WIN32)\n        list(APPEND LXW_SOURCES third_party/minizip/iowin32.c)")
open(path, "w").write(text)
PATCH
    cmake_build libxlsxwriter "$src" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
    done_step libxlsxwriter
fi

if step libcsv; then
    # One C file; its configure script is too old to know MinGW.
    src=$(fetch libcsv)
    mkdir -p "$sdk/build/libcsv"
    logged libcsv $host-gcc-posix -O2 -c "$src/libcsv.c" -o "$sdk/build/libcsv/libcsv.o"
    rm -f "$sdk/build/libcsv/libcsv.a"
    logged libcsv $host-ar rcs "$sdk/build/libcsv/libcsv.a" "$sdk/build/libcsv/libcsv.o"
    install -D -m 644 "$sdk/build/libcsv/libcsv.a" "$prefix/lib/libcsv.a"
    install -D -m 644 "$src/csv.h" "$prefix/include/csv.h"
    done_step libcsv
fi

if step libical; then
    cmake_build libical "$(fetch libical3)" -DSTATIC_ONLY=ON -DICAL_GLIB=OFF \
        -DICAL_BUILD_DOCS=OFF -DLIBICAL_BUILD_TESTING=OFF -DGOBJECT_INTROSPECTION=OFF \
        -DICAL_GLIB_VAPI=OFF -DWITH_CXX_BINDINGS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_ICU=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_BDB=ON -DENABLE_GTK_DOC=OFF
    done_step libical
fi

if step nlohmann-json; then
    cmake_build nlohmann-json "$(fetch nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON
    done_step nlohmann-json
fi

if step cli11; then
    cmake_build cli11 "$(fetch cli11)" -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF \
        -DCLI11_BUILD_DOCS=OFF -DCLI11_PRECOMPILED=OFF
    done_step cli11
fi

# Only static libraries are installed: what their pkg-config files keep for
# static linking (Libs.private), and the defines that tell their headers so
# on Windows, become part of every use.
for pc in "$prefix"/lib/pkgconfig/*.pc; do
    private=$(sed -n 's/^Libs\.private: *//p' "$pc")
    if [ -n "$private" ]; then sed -i "s|^Libs:\\(.*\\)|Libs:\\1 ${private}|" "$pc"; fi
    sed -i '/^Libs\.private:/d' "$pc"
done
sed -i '/^Cflags:/{/XML_STATIC/!s/$/ -DXML_STATIC/}' "$prefix/lib/pkgconfig/expat.pc"
sed -i '/^Cflags:/{/ZIP_STATIC/!s/$/ -DZIP_STATIC/}' "$prefix/lib/pkgconfig/libzip.pc"
