# What the Windows build scripts share, sourced with the SDK folder as its
# argument: the folders, the fetch of a Debian source package, and running a
# step with its output in a log that is shown when it fails.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
sdk=$1
prefix="$sdk/prefix"
jobs=${JOBS:-$(nproc)}
mkdir -p "$prefix" "$sdk/stamps" "$sdk/build"

# What every library's CMake build is configured with.
toolchain=(-DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake"
           -DTORV_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix"
           -DCMAKE_BUILD_TYPE=Release)

fetch() { "$repo/scripts/windows/fetch-source.sh" "$sdk" "$1" 2>>"$sdk/build/fetch.log"; }

logged() {  # logged NAME COMMAND...: the output in SDK/build/NAME.log
    local name=$1
    shift
    if ! "$@" >>"$sdk/build/$name.log" 2>&1; then
        tail -n 30 "$sdk/build/$name.log" >&2
        echo "Building $name for Windows failed: $sdk/build/$name.log" >&2
        exit 1
    fi
}
