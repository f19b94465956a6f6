#!/usr/bin/env bash
# Fails when a program that the build, the tests or `make package` start outside the project
# comes from no package that set-up installs: on a fresh Debian 12 such a test would fail, or
# skip and check nothing. Set-up installs tools/debian-packages.txt; a program counts as
# installed by it when its package is listed, a direct dependency of a listed one, or
# essential to every Debian system.
#
#     check-packages.sh PROJECT_DIR
set -euo pipefail
project=$1

# The programs the build and the packaging start, and the peers the tests run; the tests'
# own calls (findExecutable, peerOutput) are added from their sources below. Node is left out:
# set-up installs its own where the system has none or an older one. Programs are looked up
# where Debian installs them, so that one installed by hand elsewhere does not count.
programs=(cmake cpack ninja pkg-config file dpkg-shlibdeps dpkg-deb xvfb-run Xvfb xauth dbus-daemon
          tesseract openssl git patch python3 bash date env base64 curl
          jq yq jp lnav mlr xmllint tidy pandoc cmark sqlformat http)
mapfile -t called < <(grep -rhoE '(findExecutable|peerOutput)\((u|QStringLiteral\()?"[A-Za-z0-9_.+-]+"' \
                          "$project/tests" "$project/bench" | grep -oE '"[^"]+"' | tr -d '"' | sort -u)
programs+=("${called[@]}")

mapfile -t listed < <(grep -vE '^\s*(#|$)' "$project/tools/debian-packages.txt")
declare -A installed=()
for package in "${listed[@]}"; do
    installed[$package]=1
    depends=$(dpkg-query -W -f='${Depends}, ${Pre-Depends}' "$package" 2>/dev/null || true)
    for dependency in $(printf '%s' "$depends" | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/:any//' | tr -d ' '); do
        installed[$dependency]=1
    done
done

missing=()
for program in $(printf '%s\n' "${programs[@]}" | sort -u); do
    path=$(PATH=/usr/sbin:/usr/bin:/sbin:/bin command -v "$program" || true)
    if [ -z "$path" ]; then
        missing+=("$program (not installed)")
        continue
    fi
    owner=""
    for candidate in "$path" "$(readlink -f "$path")"; do
        owner=$(dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1) && [ -n "$owner" ] && break
        # merged /usr: the package may name the file under /bin or /sbin
        owner=$(dpkg -S "${candidate#/usr}" 2>/dev/null | head -n 1 | cut -d: -f1) && [ -n "$owner" ] && break
    done
    if [ -z "$owner" ]; then
        missing+=("$program ($path belongs to no package)")
        continue
    fi
    essential=$(dpkg-query -W -f='${Essential}' "$owner" 2>/dev/null || true)
    if [ -z "${installed[$owner]:-}" ] && [ "$essential" != "yes" ]; then
        missing+=("$program (from $owner, which tools/debian-packages.txt does not list)")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Programs that set-up does not install:"
    printf '  %s\n' "${missing[@]}"
    exit 1
fi
echo "Every program the build and the tests start comes from a package set-up installs."
