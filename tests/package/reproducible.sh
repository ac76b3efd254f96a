#!/usr/bin/env bash
# Two builds of one commit give the same packages, byte for byte: the tree
# cloned twice into folders of different names and depths, each configured,
# built and packaged on its own, the second under another umask, time zone
# and locale, a while later. Neither folder's name is in any packaged file.
# Only what the packages need is built: no tests, no benchmarks.
#
# The commit is the source folder's HEAD (its uncommitted changes are not
# built); a source folder that is no git checkout is copied instead.
#
# Usage: reproducible.sh source-folder
set -euo pipefail

source_folder=${1:?usage: reproducible.sh source-folder}
for tool in cmake ninja cpack dpkg-deb cmp; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing: run scripts/setup" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

tree() {
    if git -C "$source_folder" rev-parse --git-dir >/dev/null 2>&1; then
        git clone --quiet --no-hardlinks "$source_folder" "$1"
    else
        mkdir -p "$1"
        (cd "$source_folder" && tar --exclude=./build -cf - .) | (cd "$1" && tar -xf -)
    fi
}

# Configures and builds the tree at $1, then packs it into $1/packages. The
# packing runs under umask 022, as dpkg-buildpackage sets it: CPack gives the
# control members it writes itself the umask's mode.
build() {
    cmake -S "$1" -B "$1/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMSEVO_TESTS=OFF -DTAMSEVO_BENCH=OFF \
        >"$1/log" 2>&1 &&
        cmake --build "$1/build" -j 4 >>"$1/log" 2>&1 ||
        { cat "$1/log" >&2; echo "FAIL: the build in $1 failed" >&2; exit 1; }
}
pack() {
    (umask 022 && cpack -G DEB --config "$1/build/CPackConfig.cmake" -B "$1/packages" >>"$1/log" 2>&1) ||
        { cat "$1/log" >&2; echo "FAIL: packing $1 failed" >&2; exit 1; }
}

first=$scratch/a/tamsevo
second=$scratch/another/folder/deeper/src
tree "$first"
tree "$second"
build "$first"
pack "$first"
(umask 077 && export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 && build "$second" && pack "$second")

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
debs=$(cd "$first/packages" && LC_ALL=C ls -- *.deb)
[ -n "$debs" ] || { echo "FAIL: no package made" >&2; exit 1; }
[ "$debs" = "$(cd "$second/packages" && LC_ALL=C ls -- *.deb)" ] || fail "the builds made different packages"
for deb in $debs; do
    name=$(basename "$deb")
    if ! cmp -s "$first/packages/$name" "$second/packages/$name"; then
        # Where they part, to mend it.
        for build in first second; do
            folder=$scratch/unpacked-$build/$name
            mkdir -p "$folder"
            dpkg-deb -R "${!build}/packages/$name" "$folder"
        done
        differing=$(diff -rq "$scratch/unpacked-first/$name" "$scratch/unpacked-second/$name" || true)
        fail "$name differs between the builds: ${differing:-only in the archive metadata: times, owners, order}"
    fi
    mkdir -p "$scratch/contents/$name"
    dpkg-deb -x "$first/packages/$name" "$scratch/contents/$name"
    for folder in "$first" "$second"; do
        found=$(grep -rlF "$folder" "$scratch/contents/$name" || true)
        [ -z "$found" ] || fail "$name holds the build folder's name $folder in: $found"
    done
done

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "two builds in two folders made the same packages: $(echo $debs)"
