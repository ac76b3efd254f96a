#!/usr/bin/env bash
# The Debian package, built by CPack from the build folder, unpacked into a
# scratch root with dpkg -x: it holds what the install rules install, each
# file where the package's own metadata (control, md5sums, the desktop entry,
# the AppStream metainfo) says it is; the metainfo and the desktop entry pass
# their validators, the manual pages show every option of the programs'
# --help, and lintian finds no error or warning.
#
# Usage: package.sh build-folder project-version
set -euo pipefail

build=${1:?usage: package.sh build-folder project-version}
version=${2:?usage: package.sh build-folder project-version}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing: run scripts/setup" >&2; exit 1; }
    done
}
require cpack dpkg-deb xmllint appstreamcli desktop-file-validate man lintian pkg-config md5sum

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A folder of its own for CPack's staging, so that nothing is written into
# the build folder while other tests run from it.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; exit 1; }
debs=("$scratch"/out/tamsevo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: CPack made no single tamsevo .deb: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

root=$scratch/root
dpkg -x "$deb" "$root"
# Every package CPack made, unpacked together: the other packages (the
# Python module's) are checked by their own tests.
for package in "$scratch"/out/*.deb; do dpkg -x "$package" "$scratch/every"; done
dpkg-deb -e "$deb" "$scratch/control"
field() { dpkg-deb -f "$deb" "$1"; }

# The control file: the project's version, and dependencies read from the
# binaries, the Qt and FFTW libraries they link among them.
[ "$(field Package)" = tamsevo ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), the project's is $version"
for library in libqt6widgets6 libqt6charts6 libfftw3-double3 libc6; do
    [[ ", $(field Depends)," == *", $library "* ]] || fail "Depends lacks $library: $(field Depends)"
done

# Every file the install rules install is in a package, and nothing else:
# what one more install rule adds reaches a package with no change here.
cmake --install "$build" --prefix "$scratch/installed/usr" >/dev/null
(cd "$scratch/installed" && find . -not -type d | sort) >"$scratch/installed.list"
(cd "$scratch/every" && find . -not -type d | sort) >"$scratch/every.list"
(cd "$root" && find . -not -type d | sort) >"$scratch/packaged.list"
diff -u "$scratch/installed.list" "$scratch/every.list" >&2 || fail "the packages' files differ from the installed ones"
(cd "$root" && find . -path ./usr -prune -o -print | grep -vx .) && fail "files outside /usr"
[ -d "$root/usr/local" ] && fail "files under /usr/local"

# The md5sums list every regular file, and each matches.
(cd "$root" && md5sum --quiet -c "$scratch/control/md5sums") >&2 || fail "md5sums do not match the files"
[ "$(wc -l <"$scratch/control/md5sums")" -eq "$(grep -c . "$scratch/packaged.list")" ] ||
    fail "md5sums list $(wc -l <"$scratch/control/md5sums") files, the package holds $(grep -c . "$scratch/packaged.list")"

doc=$root/usr/share/doc/$(field Package)
[ -f "$doc/copyright" ] || fail "no $doc/copyright"
[ "$(gzip -dc "$doc/changelog.gz" | head -1)" = "tamsevo ($version) unstable; urgency=medium" ] ||
    fail "the changelog does not open with version $version"

# The desktop entry starts a program of the package and shows its icon.
entries=("$root"/usr/share/applications/*.desktop)
[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "not one desktop entry: ${entries[*]}"
entry=${entries[0]}
output=$(desktop-file-validate "$entry" 2>&1) && [ -z "$output" ] || fail "desktop-file-validate: $output"
value() { sed -n "s/^$1=//p" "$entry"; }
exec_program=$(value Exec | cut -d' ' -f1)
[ -x "$root/usr/bin/$exec_program" ] || fail "Exec=$exec_program is not in usr/bin"
icon=$(value Icon)
compgen -G "$root/usr/share/icons/hicolor/*/apps/$icon.*" >/dev/null || fail "Icon=$icon is not in the hicolor theme"

# The metainfo: one file named by its id, valid, launching that entry,
# providing programs that are in the package each with its manual page, and
# releasing the package's version, which the program reports.
metainfos=("$root"/usr/share/metainfo/*.metainfo.xml)
[ ${#metainfos[@]} -eq 1 ] && [ -f "${metainfos[0]}" ] || fail "not one metainfo: ${metainfos[*]}"
metainfo=${metainfos[0]}
xpath() { xmllint --xpath "$1" "$metainfo"; }
id=$(xpath 'string(/component/id)')
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "$(basename "$metainfo") is not named by its id $id"
# Without the network: the screenshot and home page addresses are not
# fetched, which CI cannot do.
output=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "appstreamcli validate: $output"
grep -E '^[EW]:' <<<"$output" && fail "appstreamcli validate warns"
[ "$(xpath 'string(/component/launchable[@type="desktop-id"])')" = "$(basename "$entry")" ] ||
    fail "the metainfo does not launch $(basename "$entry")"
[ "$(xpath 'string(/component/icon[@type="stock"])')" = "$icon" ] || fail "the metainfo's icon is not $icon"
[ "$(xpath 'string(/component/releases/release[1]/@version)')" = "$version" ] ||
    fail "the metainfo's newest release is not $version"
for program in tamsevo tamsevo-run; do
    reported=$("$root/usr/bin/$program" --version)
    [ "$reported" = "$program $version" ] || fail "$program --version says $reported"
done

binaries=$(xpath '/component/provides/binary/text()')
[ -n "$binaries" ] || fail "the metainfo provides no binary"
[[ $'\n'$binaries$'\n' == *$'\ntamsevo\n'* && $'\n'$binaries$'\n' == *$'\ntamsevo-run\n'* ]] ||
    fail "the metainfo does not provide both programs: $binaries"
for binary in $binaries; do
    program=$root/usr/bin/$binary
    page=$root/usr/share/man/man1/$binary.1.gz
    [ -x "$program" ] || { fail "provided $binary is not in usr/bin"; continue; }
    [ -f "$page" ] || { fail "no manual page $page"; continue; }
    gzip -t "$page" || fail "$page is not gzipped"
    shown=$(LC_ALL=C MANWIDTH=300 man -l "$page" 2>&1)
    # Every option word of --help, long or short, is in the page.
    for option in $("$program" --help | grep -oE -- '(^|[^A-Za-z0-9-])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u); do
        grep -qE -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|\$)" <<<"$shown" || fail "man $binary does not show $option"
    done
    grep -q '^EXIT STATUS' <<<"$shown" || fail "man $binary has no EXIT STATUS"
    grep -q "^$binary $version" <<<"$shown" || fail "man $binary is not of version $version"
done

# The runner's completion sits where bash-completion looks for it, and loads.
completions=$(pkg-config --variable=completionsdir bash-completion)
completion=$root$completions/tamsevo-run
if [ -f "$completion" ]; then
    bash -c 'source /usr/share/bash-completion/bash_completion && source "$1" && complete -p tamsevo-run' _ "$completion" \
        >/dev/null || fail "the completion does not load"
else
    fail "no completion in $completions"
fi

output=$(lintian --no-tag-display-limit "$deb" 2>&1 | grep -v '^running with root privileges') || true
grep -E '^[EW]:' <<<"$output" && fail "lintian: $output"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "$(basename "$deb"): every file in place"
