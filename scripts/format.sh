#!/usr/bin/env bash
# Applies .clang-format to every tracked C++ source (fixtures under tests/data excepted).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
git ls-files -z -- '*.cpp' '*.h' ':!:tests/data/**' | xargs -0 -r clang-format -i --style=file
