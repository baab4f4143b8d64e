#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what scripts/format.sh would make of it, naming each such file.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
status=0
while IFS= read -r -d '' file; do
    if ! clang-format --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
        echo "not formatted: $file" >&2
        status=1
    fi
done < <(git ls-files -z -- '*.cpp' '*.h' ':!:tests/data/**')
exit $status
