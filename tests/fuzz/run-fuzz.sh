#!/usr/bin/env bash
# Runs a libFuzzer target for a bounded time on a copy of its seed corpus. The targets are built beforehand, with
# clang, by tests/fuzz/CMakeLists.txt (the test build makes them), so the run's time is all fuzzing:
#
#   run-fuzz.sh --binary BUILD/fuzz/build/ooxml --work BUILD/fuzz/ooxml \
#       --seeds tests/data/spreadsheet/fuzz-seeds --seconds 30
#
# --seeds may be given more than once, a folder or a file; --seed-max-bytes N leaves out seeds larger than N, so
# that every input stays quick under the sanitizers. Relative paths count from the repository root. The run fails
# on a crash, a sanitizer report, a leak or an input slower than --timeout seconds; the input that failed is left
# in the work folder.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
binary="" work="" seconds=30 timeout=10 maxSeed=0
seeds=()
while (($#)); do
    case "$1" in
    --binary) binary="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --seeds) seeds+=("$2"); shift 2 ;;
    --seed-max-bytes) maxSeed="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --timeout) timeout="$2"; shift 2 ;;
    *) echo "run-fuzz.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
[[ -n "$binary" && -n "$work" ]] || { echo "run-fuzz.sh: --binary and --work are needed" >&2; exit 2; }

abs() { [[ "$1" = /* ]] && echo "$1" || echo "$root/$1"; }
binary="$(abs "$binary")"
work="$(abs "$work")"
[[ -x "$binary" ]] || { echo "run-fuzz.sh: $binary is not built (build the tests first)" >&2; exit 2; }

# libFuzzer takes folders: the seeds are gathered into one, afresh for every run.
rm -rf "$work/seeds"
mkdir -p "$work/corpus" "$work/seeds"
for s in "${seeds[@]}"; do
    s="$(abs "$s")"
    args=(-type f)
    ((maxSeed > 0)) && args+=(-size "-$((maxSeed + 1))c")
    find "$s" -maxdepth 1 "${args[@]}" -exec cp -t "$work/seeds" {} +
done

cd "$work"
exec "$binary" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1 \
    "$work/corpus" "$work/seeds"
