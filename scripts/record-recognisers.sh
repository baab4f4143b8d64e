#!/usr/bin/env bash
# Records the recognisers' and the payee clean-up's answers again into tests/data/recognisers/ and
# tests/data/payees/, after a deliberate change of an answer.
# Review the diff before committing: every changed line is a text the recognisers now read otherwise.
# Uses the test build (bash scripts/test.sh configures it); the answers do not depend on the build type.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build/test"
[ -f "$build/build.ninja" ] || cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORLIN_SANITIZE=ON -DQUORLIN_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --target test_model_RecogniserEquivalenceTest test_model_PayeeCleanupEquivalenceTest
QUORLIN_RECORD_RECOGNISERS=1 LC_ALL=C.UTF-8 "$build/tests/test_model_RecogniserEquivalenceTest" --gtest_filter='RecogniserEquivalence.*AsRecorded'
QUORLIN_RECORD_RECOGNISERS=1 LC_ALL=C.UTF-8 "$build/tests/test_model_PayeeCleanupEquivalenceTest"
git -C "$here" diff --stat -- tests/data/recognisers tests/data/payees
