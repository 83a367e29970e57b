#!/bin/sh
# Compiles every source file of the program code for 16-bit real mode, freestanding, against
# the DOS edition's headers only: whatever program code uses that the DOS edition will not have
# (a hosted header, exceptions, RTTI) fails here first.
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for dir in platform kitlib kitset speedtest lpsend rtclock twotone; do
    for src in "$top/$dir"/*.cpp; do
        [ -e "$src" ] || continue
        if ! g++ -m16 -std=c++20 -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-pic -fno-pie \
            -nostdinc -isystem "$(g++ -print-file-name=include)" \
            -nostdinc++ -Wall -Wextra -Werror -Os -I "$top/platform/dos/include" -I "$top" \
            -c "$src" -o "$out/$(basename "$src").o"; then
            echo "freestanding: $dir/$(basename "$src") does not build for real mode" >&2
            status=1
        fi
    done
done
exit $status
