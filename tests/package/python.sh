#!/usr/bin/env bash
# The Python module's Debian package, python3-tamsevo, built by CPack beside
# the program's and unpacked with dpkg -x: its control file (the project's
# version, Debian's Python and numpy), its files (the module in the system's
# dist-packages, its docs and tutorial, nothing else), lintian; then the
# module's tests run on the unpacked module, against the unpacked runner and
# examples, with the unpacked tutorial.
#
# Usage: python.sh build-folder project-version python source-folder
set -euo pipefail

build=${1:?usage: python.sh build-folder project-version python source-folder}
version=${2:?usage: python.sh build-folder project-version python source-folder}
python=${3:?usage: python.sh build-folder project-version python source-folder}
source=${4:?usage: python.sh build-folder project-version python source-folder}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; exit 1; }
debs=("$scratch"/out/python3-tamsevo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: CPack made no python3-tamsevo .deb: $(ls "$scratch/out")" >&2; exit 1; }
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = python3-tamsevo ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), the project's is $version"
[ "$(field Section)" = python ] || fail "Section is $(field Section)"
# The interpreter the module was built for, and the numpy it was tested with.
read -r major minor < <("$python" -c 'import sys; print(*sys.version_info[:2])')
depends=", $(field Depends),"
for dependency in "python3 (>= $major.$minor)" "python3 (<< $major.$((minor + 1)))" "python3-numpy" libc6; do
    [[ $depends == *", $dependency"* ]] || fail "Depends lacks $dependency: $(field Depends)"
done

root=$scratch/root
dpkg -x "$deb" "$root"
suffix=$("$python" -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
expected="./usr/lib/python3/dist-packages/tamsevo$suffix
./usr/share/doc/python3-tamsevo/changelog.gz
./usr/share/doc/python3-tamsevo/copyright
./usr/share/doc/python3-tamsevo/examples/tutorial.py"
packaged=$(cd "$root" && find . -not -type d | sort)
[ "$packaged" = "$expected" ] || fail "the package holds
$packaged
and not
$expected"
[ "$(gzip -dc "$root/usr/share/doc/python3-tamsevo/changelog.gz" | head -1)" = "tamsevo ($version) unstable; urgency=medium" ] ||
    fail "the changelog does not open with version $version"

output=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges') || true
grep -E '^[EW]:' <<<"$output" && fail "lintian: $output"

# The runner and the examples the tests hold the module against, from the
# runner's package.
dpkg -x "$(ls "$scratch"/out/tamsevo-run_*.deb)" "$root"
site=$root/usr/lib/python3/dist-packages
loaded=$(cd "$scratch" && PYTHONPATH=$site "$python" -c 'import tamsevo; print(tamsevo.__file__, tamsevo.__version__)')
[ "$loaded" = "$site/tamsevo$suffix $version" ] || fail "import tamsevo loads $loaded"

(cd "$scratch" && PYTHONPATH=$site TAMSEVO_RUN=$root/usr/bin/tamsevo-run TAMSEVO_EXAMPLES=$root/usr/share/tamsevo/examples \
    TAMSEVO_TUTORIAL=$root/usr/share/doc/python3-tamsevo/examples/tutorial.py MPLBACKEND=Agg \
    "$python" -B -m pytest -q -p no:cacheprovider "$source/tests/python") >&2 || fail "the module's tests on the unpacked package"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "$(basename "$deb"): the module imports and passes its tests from the unpacked package"
