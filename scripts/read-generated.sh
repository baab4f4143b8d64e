#!/usr/bin/env bash
# Reads COUNT made statements (tests/statementgen) through the converter's road, with a new seed each run or the
# SEED given, and tells each class of failure with its count, the features it needs and one smallest example.
#   scripts/read-generated.sh COUNT [SEED] [--write DIR] [--all] [--budget N]
# --write DIR keeps the examples beside their truths (--all: every failing statement too). The reader is built
# in Release in build/generated; QUORLIN_GENERATED_BUILD=build/test reads with the test build instead.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORLIN_GENERATED_BUILD:-$here/build/generated}"
case "$build" in /*) ;; *) build="$here/$build" ;; esac
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORLIN_BUILD_TESTS=ON >/dev/null
fi
cmake --build "$build" --target read_generated -- -j4 >/dev/null
exec "$build/tests/read_generated" "$@"
