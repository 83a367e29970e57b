#!/bin/sh
# Compiles every source file of the program code as C with bcc for the 8086, as the DOS edition
# is built: whatever program code uses that the C subset or the DOS edition does not have (a
# C++ feature, a declaration after a statement, a hosted header) fails here first.
# Usage: bcc_check.sh FOLDER... (of the source tree: platform and the program folders, which
# the build passes)
set -eu
[ $# -gt 0 ] || { echo "usage: bcc_check.sh FOLDER..." >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for dir in "$@"; do
    for src in "$top/$dir"/*.cpp; do
        [ -e "$src" ] || continue
        if ! "$here/bcc_compile.sh" "$src" "$out/$(basename "$src").o"; then
            echo "bcc: $dir/$(basename "$src") does not build for the 8086" >&2
            status=1
        fi
    done
done
exit $status
