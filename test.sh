#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through ctest.
#   ./test.sh             GCC build in build/, warnings as errors
#   ./test.sh --sanitize  clang build with AddressSanitizer and
#                         UndefinedBehaviorSanitizer in build-asan/; any
#                         sanitizer report fails the run
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [[ "${1:-}" == "--sanitize" ]]; then
  export DUVADIZ_SANITIZE=1
  shift
fi
source "$here/tools/setup.sh"
export QT_QPA_PLATFORM=offscreen
if [[ "$sanitize" == 1 ]]; then
  export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp:print_suppressions=0"
fi
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900 "$@"
