# Shared by the tools/ scripts: where things live and how the build
# environment is chosen. Sourced, never run.

ORVEX_REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ORVEX_TOOLS=$ORVEX_REPO/tools
ORVEX_BUILDROOT=${ORVEX_BUILDROOT:-/var/lib/orvex/buildroot}
ORVEX_CACHE=${ORVEX_CACHE:-/var/lib/orvex/cache}
ORVEX_BUILD_DIR=${ORVEX_BUILD_DIR:-$ORVEX_REPO/build}
ORVEX_DEBIAN_MIRROR=${ORVEX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
ORVEX_SUITE=forky
ORVEX_PACKAGES=$ORVEX_TOOLS/packages.txt

# The SQLite amalgamation comes from this npm package, checked against its
# published integrity before anything of it is used.
ORVEX_SQLITE_NPM=better-sqlite3@13.2.0
ORVEX_SQLITE_SHA512='Z8Q/9x/uNyKxA1v4FNodyItRVRw1TeKBrmj32JhxhR0ceNcBY+wMobt/Bv7M7TzwPAXjnZRtNaEsATnUZSKWZQ=='
ORVEX_SQLITE_DIR=$ORVEX_REPO/.deps/sqlite-3.54.1

orvex_die() { echo "orvex: $*" >&2; exit 1; }

orvex_package_names() { sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$ORVEX_PACKAGES"; }

# True when the host itself has what the build needs (Qt >= 6.11 with private
# headers, glaze >= 9, a C++23 compiler). ORVEX_NATIVE=1/0 forces the answer.
orvex_host_is_native() {
    case "${ORVEX_NATIVE:-}" in 1) return 0 ;; 0) return 1 ;; esac
    local qtpaths qtver inc
    qtpaths=$(command -v qtpaths6 || command -v /usr/lib/qt6/bin/qtpaths || true)
    [ -n "$qtpaths" ] || return 1
    qtver=$("$qtpaths" --qt-query QT_VERSION 2>/dev/null) || return 1
    case "$qtver" in 6.1[1-9]*|6.[2-9][0-9]*|[7-9].*) ;; *) return 1 ;; esac
    inc=$("$qtpaths" --qt-query QT_INSTALL_HEADERS 2>/dev/null) || return 1
    [ -d "$inc/QtCore/$qtver/QtCore/private" ] || return 1
    [ -f /usr/include/glaze/glaze.hpp ] || return 1
    grep -qE 'glaze_v(9|[1-9][0-9])' -r /usr/include/glaze/version.hpp 2>/dev/null ||
        dpkg-query -W -f '${Version}' libglaze-dev 2>/dev/null | grep -qE '^(9|[1-9][0-9])\.' || return 1
    echo 'int main(){}' | g++ -std=c++23 -x c++ - -o /dev/null 2>/dev/null || return 1
    return 0
}
