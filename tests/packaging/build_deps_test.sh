#!/bin/sh
# What `make run`, `make install` and `make build` install is enough: the project configures
# with none of the test tools (GoogleTest, Google Benchmark, libpng, zlib), every program is
# still there to build, and each library the programs' build found comes from a package of
# scripts/install-deps.sh's build set. A packager's build (QX_BUILD_TESTS off, as the release
# preset has it) does not even look for the test tools, and has the programs and no test.
# Usage: build_deps_test.sh SOURCE_DIR PROGRAM... (the build passes the programs it ships)
set -eu
source=$1
shift
programs="$* programs"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "build deps test: $*" >&2; exit 1; }

# configure NAME OPTION...: a configure of the project into $scratch/NAME, and its targets.
configure() {
    name=$1
    shift
    if ! cmake -S "$source" -B "$scratch/$name" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
            "$@" >"$scratch/$name.log" 2>&1; then
        cat "$scratch/$name.log" >&2
        fail "the project does not configure ($name)"
    fi
    targets=$(cmake --build "$scratch/$name" --target help)
    for program in $programs; do
        echo "$targets" | grep -q "^\.\.\. $program\$" || fail "no target $program ($name)"
    done
}

configure without_tools -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON
build_set=$("$source/scripts/install-deps.sh" --list build)
libraries=$(sed -n 's/^pkgcfg_lib_[^:]*:FILEPATH=//p' "$scratch/without_tools/CMakeCache.txt")
[ -n "$libraries" ] || fail "the configure found no library through pkg-config"
for library in $libraries; do
    package=$(dpkg -S "$library" | sed 's/:.*//')
    echo "$build_set" | grep -qx "$package" ||
        fail "$library comes from $package, which the build set does not install"
done

configure packager -DQX_BUILD_TESTS=OFF
looked_for=$(grep -E '^(GTest_DIR|GTEST_[A-Z_]*|benchmark_DIR|PNG_[A-Z_]*|ZLIB_[A-Z_]*):' \
    "$scratch/packager/CMakeCache.txt" || true)
[ -z "$looked_for" ] || fail "QX_BUILD_TESTS=OFF still looks for a test tool: $looked_for"
(cd "$scratch/packager" && ctest -N) | grep -qx "Total Tests: 0" ||
    fail "QX_BUILD_TESTS=OFF still has tests"

echo "build deps test: the programs configure without the test tools; their libraries come from:" $(
    for library in $libraries; do dpkg -S "$library" | sed 's/:.*//'; done | sort -u)
