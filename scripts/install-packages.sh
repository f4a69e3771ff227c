#!/usr/bin/env bash
# Installs those of the Debian packages named as arguments that are missing,
# with sudo when not root. The dependency scripts share it.
set -euo pipefail

missing=()
for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

# Another apt client (an unattended upgrade, a second build) may hold the
# package locks: wait up to 10 minutes for them instead of failing. apt waits
# for dpkg's lock itself; the lock of the package lists it does not wait for
# in every version, so a refusal of that lock is tried again.
lock_wait=600
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=$lock_wait)

update_lists() {
    local deadline=$((SECONDS + lock_wait)) log
    log=$(mktemp)
    until "${apt[@]}" update -q 2>"$log"; do
        cat "$log" >&2
        if ! grep -q 'Could not get lock' "$log" || [ "$SECONDS" -ge "$deadline" ]; then
            rm -f "$log"
            return 1
        fi
        echo "Waiting for another apt client to release the package lists…" >&2
        sleep 5
    done
    cat "$log" >&2
    rm -f "$log"
}

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    update_lists
    "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi
