#!/bin/sh
# One picture of the README: runs a program on a reproducible host PC (virtual clock, an EGA
# in mode 3, no screen) with a key script that ends where the picture is to be taken, and
# turns the last snapshot into a PNG. The run takes place in a scratch folder, so the files
# the program writes stay out of the clone, and with a clean environment, so the user's QX_*
# settings do not change the picture.
# Usage: make_picture.sh PROGRAM KEYS QXSHOT PICTURE.png
# QXSHOT draws the snapshot: qxshot itself, or a drawer called as it is (SNAPSHOT -o PICTURE).
set -eu
program=$1 keys=$2 qxshot=$3 picture=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/shots"
status=0
(cd "$work" && env -i PATH=/usr/bin:/bin QX_CLOCK=virtual QX_ADAPTER=ega QX_MODE=3 \
    QX_SCREEN=none QX_SPEAKER=none QX_SNAPSHOTS="$work/shots" "$program" <"$keys" \
    >"$work/out" 2>&1) || status=$?
# The key script is used up at the screen to show: the host PC then ends the program with 125.
if [ "$status" -ne 125 ]; then
    cat "$work/out" >&2
    echo "make_picture: $(basename "$program") < $keys ended with $status, not at the end of its keys" >&2
    exit 1
fi
last=$(ls "$work/shots" | tail -n 1)
"$qxshot" "$work/shots/$last" -o "$picture"
echo "make_picture: $picture"
