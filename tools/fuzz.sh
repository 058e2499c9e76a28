#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer build (./test.sh --sanitize makes
# them) for a bounded time on its seeds. A crash, a leak, a timeout or memory
# above the limit fails the run; the reproducer stays in
# build-asan/fuzz/<target>/ (crash-*, leak-*, timeout-*, oom-*).
#   tools/fuzz.sh [seconds per target, default 30]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DUVADIZ_BUILD_DIR:-$here/build-asan}"
seconds="${1:-30}"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The targets write their input to a file; keep that off the disk.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

# Seeds: the committed workbook fixtures and the text seeds of tests/fuzz/seeds.
seeds_for() {
  case "$1" in
    workbook_xls) ls "$here"/tests/exchange/data/*.xls "$here"/tests/platform/spreadsheet/data/*.xls ;;
    workbook_xlsx) ls "$here"/tests/exchange/data/*.xlsx "$here"/tests/platform/spreadsheet/data/*.xlsx ;;
    import_rows) ls "$here"/tests/exchange/data/*.xls "$here"/tests/exchange/data/*.xlsx ;;
    *) if [[ -d "$here/tests/fuzz/seeds/$1" ]]; then ls "$here/tests/fuzz/seeds/$1"/*; fi ;;
  esac
}

failed=()
shopt -s nullglob
for exe in "$build"/fuzz/fuzz_*; do
  [[ -x "$exe" && -f "$exe" ]] || continue
  name="${exe##*/fuzz_}"
  work="$build/fuzz/$name"
  mkdir -p "$work/corpus" "$work/seeds"
  rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
  while read -r seed; do [[ -n "$seed" ]] && cp -f "$seed" "$work/seeds/"; done < <(seeds_for "$name")
  echo "== fuzz_$name: ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=10 \
      -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$work/" \
      "$work/corpus" "$work/seeds" > "$work/log.txt" 2>&1; then
    failed+=("$name")
    tail -n 60 "$work/log.txt"
    echo "fuzz_$name FAILED; reproducer: $(ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null | tr '\n' ' ')"
  else
    grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$work/log.txt" | tail -n 2 || true
  fi
done
if ((${#failed[@]})); then
  echo "Fuzz targets that failed: ${failed[*]}"
  exit 1
fi
