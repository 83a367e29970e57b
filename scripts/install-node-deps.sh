#!/bin/sh
# install-node-deps.sh [DIR]: installs the node packages the DOS edition's tests run on (the
# npm package emulators, DOSBox-X in WebAssembly, at the version that
# platform/dos/runner/package-lock.json pins) into DIR/node_modules (default build/node), and
# node itself from Debian when it is missing. Does nothing when they are there already.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build/node}
runner=$top/platform/dos/runner

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    "$top/scripts/install-deps.sh" node
fi

# Installed already from the same lock file: nothing to do.
if [ -f "$dir/node_modules/emulators/package.json" ] && cmp -s "$runner/package-lock.json" "$dir/package-lock.json"; then
    exit 0
fi
mkdir -p "$dir"
cp "$runner/package.json" "$runner/package-lock.json" "$dir/"
echo "install-node-deps: installing the npm packages of platform/dos/runner/package-lock.json into $dir"
if ! (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >npm.log 2>&1); then
    cat "$dir/npm.log" >&2
    rm -f "$dir/package-lock.json" # so that the next run tries again
    echo "install-node-deps: npm ci failed" >&2
    exit 1
fi
