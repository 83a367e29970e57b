#!/bin/sh
# Installs the Debian packages that one use of the project needs, only those that are missing.
#
#   install-deps.sh [SET...]          default: build
#   install-deps.sh --list [SET...]   only names the packages of the sets, one a line
#
#   build     building and running the programs (make run, make install, make build)
#   package   build, and what makes the Debian package (make package)
#   pictures  build, qxshot with its console font, and GoogleTest for the tests' terminal that
#             draws the 8-colour picture (make pictures)
#   dos       the DOS edition's compiler and assembler (make dos)
#   node      node and npm, for scripts/install-node-deps.sh where node is missing
#   test      all of the above, and what the tests, the sanitizers, the fuzzers and the
#             benchmarks use (make test, make fuzz, make bench); then the test runner's own
#             packages of other registries (scripts/install-node-deps.sh, where it is)
set -eu
cd "$(dirname "$0")/.."

# as86 (bin86) assembles the speed test's workload, 8086 code on any host.
build="make cmake g++ pkg-config libncurses-dev libasound2-dev bin86"
package="dpkg-dev file"
pictures="libpng-dev zlib1g-dev console-data libgtest-dev"
dos="bcc bin86 elks-libc"
node="nodejs npm"
# The DOS edition's whole-program tests run in DOSBox.
test="libgtest-dev libgmock-dev libbenchmark-dev tmux locales groff-base man-db
    dosbox clang libclang-rt-14-dev"

list=no
if [ "${1:-}" = --list ]; then
    list=yes
    shift
fi
wanted=""
other_registries=no
for set in "${@:-build}"; do
    case $set in
    build) wanted="$wanted $build" ;;
    package) wanted="$wanted $build $package" ;;
    pictures) wanted="$wanted $build $pictures" ;;
    dos) wanted="$wanted $dos" ;;
    node) wanted="$wanted $node" ;;
    test)
        wanted="$wanted $build $package $pictures $dos $test"
        other_registries=yes
        ;;
    *)
        echo "install-deps: unknown set '$set' (build, package, pictures, dos, node or test)" >&2
        exit 2
        ;;
    esac
done

if [ "$list" = yes ]; then
    printf '%s\n' $wanted | sort -u
    exit 0
fi

missing=""
for p in $wanted; do
    case " $missing " in *" $p "*) continue ;; esac
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "install-deps: need root to install:$missing" >&2; exit 1; }
        SUDO=sudo
    else
        SUDO=
    fi
    echo "install-deps: installing$missing"
    # apt-get and dpkg report every unpacked file; keep their output for a failure only.
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    if ! { $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq \
            -o Dpkg::Use-Pty=0 $missing; } >"$log" 2>&1; then
        cat "$log" >&2
        echo "install-deps: installing$missing failed" >&2
        exit 1
    fi
fi

# The tests' packages from other registries, each installed by a script of its own.
if [ "$other_registries" = yes ] && [ -x scripts/install-node-deps.sh ]; then
    scripts/install-node-deps.sh
fi
