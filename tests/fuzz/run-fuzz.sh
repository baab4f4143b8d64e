#!/usr/bin/env bash
# Builds a libFuzzer target with clang++ (-fsanitize=fuzzer,address,undefined) in a folder of its own and runs it
# for a bounded time on a copy of a seed corpus. Any reader can reuse it: name the target source, the library
# sources it needs, their include folders and pkg-config modules.
#
#   run-fuzz.sh --name ooxml --work BUILD/fuzz/ooxml --target tests/spreadsheet/OoxmlReaderFuzz.cpp \
#       --source spreadsheet/OoxmlReader.cpp --source runtime/FormatSettings.cpp \
#       --include . --include spreadsheet --pkg Qt6Core --pkg minizip --pkg libxml-2.0 \
#       --seeds tests/data/spreadsheet/fuzz-seeds --seconds 30
#
# --seeds may be given more than once; --jobs N caps the parallel compiles. Relative paths count from the
# repository root. The run fails on a crash, a sanitizer report, a leak or an input
# slower than --timeout seconds; the input that failed is left in the work folder. The build is skipped when the
# binary is newer than every source, so a second local run starts fuzzing at once.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
name="" work="" target="" seconds=30 timeout=10 jobs="$(nproc)"
sources=() includes=() pkgs=() defines=() seeds=()
while (($#)); do
    case "$1" in
    --name) name="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --target) target="$2"; shift 2 ;;
    --source) sources+=("$2"); shift 2 ;;
    --include) includes+=("$2"); shift 2 ;;
    --pkg) pkgs+=("$2"); shift 2 ;;
    --define) defines+=("-D$2"); shift 2 ;;
    --seeds) seeds+=("$2"); shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --timeout) timeout="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "run-fuzz.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
[[ -n "$name" && -n "$work" && -n "$target" ]] || { echo "run-fuzz.sh: --name, --work and --target are needed" >&2; exit 2; }

abs() { [[ "$1" = /* ]] && echo "$1" || echo "$root/$1"; }
work="$(abs "$work")"
mkdir -p "$work/obj" "$work/corpus"
command -v clang++ >/dev/null || { echo "run-fuzz.sh: clang++ is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }

flags=(-std=c++20 -O1 -g -fPIC -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
    -fno-sanitize-recover=undefined -DQT_NO_KEYWORDS -DQT_NO_CAST_FROM_ASCII "${defines[@]}")
for inc in "${includes[@]}"; do flags+=("-I$(abs "$inc")"); done
pkgCflags=() pkgLibs=()
if ((${#pkgs[@]})); then
    read -r -a pkgCflags <<<"$(pkg-config --cflags "${pkgs[@]}")"
    read -r -a pkgLibs <<<"$(pkg-config --libs "${pkgs[@]}")"
fi

binary="$work/$name"
all=("$(abs "$target")")
for s in "${sources[@]}"; do all+=("$(abs "$s")"); done
stale=0
[[ -x "$binary" ]] || stale=1
for s in "${all[@]}"; do [[ "$s" -nt "$binary" ]] && stale=1; done
if ((stale)); then
    # Library sources compile as plain objects (-fsanitize=fuzzer-no-link); only the target gets libFuzzer's main.
    objs=() running=0
    for s in "${all[@]}"; do
        obj="$work/obj/$(basename "${s%.*}").o"
        objs+=("$obj")
        objFlags=("${flags[@]}")
        [[ "$s" == "$(abs "$target")" ]] || objFlags=("${flags[@]/-fsanitize=fuzzer,address,undefined/-fsanitize=fuzzer-no-link,address,undefined}")
        clang++ "${objFlags[@]}" "${pkgCflags[@]}" -c "$s" -o "$obj" &
        running=$((running + 1))
        if ((running >= jobs)); then wait -n; running=$((running - 1)); fi
    done
    while ((running > 0)); do wait -n; running=$((running - 1)); done
    clang++ "${flags[@]}" "${objs[@]}" "${pkgLibs[@]}" -o "$binary"
fi

seedArgs=()
for s in "${seeds[@]}"; do seedArgs+=("$(abs "$s")"); done
cd "$work"
exec "$binary" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1 \
    "$work/corpus" "${seedArgs[@]}"
