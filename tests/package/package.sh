#!/usr/bin/env bash
# The Debian packages, built by CPack from the build folder, unpacked into a
# scratch root with dpkg -x as if both were installed: tamsevo-run (the
# runner and the examples, no Qt) and tamsevo (the program and the desktop's
# files, depending on the runner of its version). With every other package
# CPack makes (the Python module's, tested on its own) they hold what the
# install rules install, each file once and where the packages' own
# metadata (control, md5sums, the desktop entry, the AppStream metainfo)
# says it is; the metainfo and the desktop entry pass their validators, the
# manual pages show every option of the programs' --help, the icon is there
# at every size, the binaries carry no compiler notes, and lintian finds no
# error, no warning and no hardening tag.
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
require cpack dpkg-deb xmllint appstreamcli desktop-file-validate man lintian pkg-config md5sum readelf file

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A folder of its own for CPack's staging, so that nothing is written into
# the build folder while other tests run from it; umask 022, as
# dpkg-buildpackage packs.
(umask 022 && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out") >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; exit 1; }
# The runner's and the program's; the others (the Python module's) are
# checked by their own tests.
made=$(cd "$scratch/out" && LC_ALL=C ls -- *.deb | paste -sd' ')
arch=$(dpkg --print-architecture)
runner_deb=$scratch/out/tamsevo-run_${version}_$arch.deb
program_deb=$scratch/out/tamsevo_${version}_$arch.deb
[ -f "$runner_deb" ] && [ -f "$program_deb" ] || { echo "FAIL: CPack made [$made], not tamsevo-run and tamsevo" >&2; exit 1; }
# Every package CPack made, unpacked together, as if all were installed.
for package in "$scratch"/out/*.deb; do dpkg -x "$package" "$scratch/every"; done

root=$scratch/root
field() { dpkg-deb -f "$1" "$2"; }
for deb in "$runner_deb" "$program_deb"; do
    package=$(basename "$deb" | cut -d_ -f1)
    [ "$(field "$deb" Package)" = "$package" ] || fail "$(basename "$deb") is package $(field "$deb" Package)"
    [ "$(field "$deb" Version)" = "$version" ] || fail "$package: Version is $(field "$deb" Version), the project's is $version"
    dpkg -x "$deb" "$root"
    # The md5sums list every regular file of the package, and each matches.
    unpacked=$scratch/one/$package
    mkdir -p "$scratch/one"
    dpkg-deb -R "$deb" "$unpacked"
    (cd "$unpacked" && md5sum --quiet -c DEBIAN/md5sums) >&2 || fail "$package: md5sums do not match the files"
    [ "$(wc -l <"$unpacked/DEBIAN/md5sums")" -eq "$(cd "$unpacked" && find usr -type f | wc -l)" ] ||
        fail "$package: md5sums do not list every file"
    doc=$unpacked/usr/share/doc/$package
    [ -f "$doc/copyright" ] || fail "no $doc/copyright"
    [ "$(gzip -dc "$doc/changelog.gz" | head -1)" = "tamsevo ($version) unstable; urgency=medium" ] ||
        fail "$package: the changelog does not open with version $version"
done

# Dependencies read from the binaries: the runner needs FFTW and the C++
# runtime and nothing of Qt; the program its Qt libraries and the runner of
# its own version.
runner_depends=$(field "$runner_deb" Depends)
for library in libfftw3-double3 libc6; do
    [[ ", $runner_depends," == *", $library "* ]] || fail "tamsevo-run's Depends lacks $library: $runner_depends"
done
grep -qi 'qt' <<<"$runner_depends" && fail "tamsevo-run depends on Qt: $runner_depends"
program_depends=$(field "$program_deb" Depends)
for library in libqt6widgets6 libqt6charts6 libqt6svg6 libc6; do
    [[ ", $program_depends," == *", $library"[\ ,]* ]] || fail "tamsevo's Depends lacks $library: $program_depends"
done
[[ ", $program_depends," == *", tamsevo-run (= $version),"* ]] ||
    fail "tamsevo does not depend on tamsevo-run (= $version): $program_depends"
[ -x "$scratch/one/tamsevo-run/usr/bin/tamsevo-run" ] || fail "tamsevo-run does not hold the runner"
[ -x "$scratch/one/tamsevo/usr/bin/tamsevo" ] || fail "tamsevo does not hold the program"
[ -e "$scratch/one/tamsevo/usr/bin/tamsevo-run" ] && fail "tamsevo holds the runner too"

# The binaries are stripped of the compiler's notes.
for program in tamsevo tamsevo-run; do
    readelf -S "$root/usr/bin/$program" | grep -q '\.comment' && fail "$program has a .comment section"
done

# The icon at every size of the hicolor theme, each a PNG of that size.
for size in 16 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/tamsevo.png
    file -b "$icon" 2>/dev/null | grep -q "^PNG image data, $size x $size," || fail "no ${size} px PNG icon: $(file -b "$icon")"
done

# The program's translations, where it looks for them from where it is
# installed: beside the examples' folder, under its prefix.
for language in de; do
    translation=$root/usr/share/tamsevo/translations/tamsevo_$language.qm
    file -b "$translation" 2>/dev/null | grep -q '^Qt Translation file' ||
        fail "no $language translation in usr/share/tamsevo/translations: $(file -b "$translation" 2>&1)"
done

# Every file the install rules install is in one of the packages, and
# nothing else: what one more install rule adds reaches a package with no
# change here.
cmake --install "$build" --prefix "$scratch/installed/usr" >/dev/null
(cd "$scratch/installed" && find . -not -type d | sort) >"$scratch/installed.list"
(cd "$scratch/every" && find . -not -type d | sort) >"$scratch/every.list"
diff -u "$scratch/installed.list" "$scratch/every.list" >&2 || fail "the packages' files differ from the installed ones"
(for package in "$scratch"/out/*.deb; do dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $NF }'; done) | sort | uniq -d |
    grep . && fail "files in two packages"
(cd "$root" && find . -path ./usr -prune -o -print | grep -vx .) && fail "files outside /usr"
[ -d "$root/usr/local" ] && fail "files under /usr/local"

# The desktop entry starts a program of the package and shows its icon.
entries=("$root"/usr/share/applications/*.desktop)
[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "not one desktop entry: ${entries[*]}"
entry=${entries[0]}
output=$(desktop-file-validate "$entry" 2>&1) && [ -z "$output" ] || fail "desktop-file-validate: $output"
value() { sed -n "s/^$1=//p" "$entry"; }
# The entry's command and its actions' commands.
while read -r exec_program; do
    [ -x "$root/usr/bin/$exec_program" ] || fail "Exec=$exec_program is not in usr/bin"
done < <(value Exec | cut -d' ' -f1)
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

# Each program's completion sits where bash-completion looks for it, and loads.
completions=$(pkg-config --variable=completionsdir bash-completion)
for program in tamsevo tamsevo-run; do
    completion=$root$completions/$program
    if [ -f "$completion" ]; then
        bash -c 'source /usr/share/bash-completion/bash_completion && source "$1" && complete -p "$2"' _ \
            "$completion" "$program" >/dev/null || fail "the completion of $program does not load"
    else
        fail "no completion of $program in $completions"
    fi
done

# Errors, warnings, and the hardening tags, which are only shown as
# information.
output=$(lintian -I --tag-display-limit 0 "$runner_deb" "$program_deb" 2>&1 | grep -v '^running with root privileges') || true
grep -E '^[EW]:|hardening|unneeded-section' <<<"$output" && fail "lintian: $output"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "$made: every file in place"
