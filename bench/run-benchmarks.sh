#!/usr/bin/env bash
# `make bench`: the Google Benchmark suite (the engine and every format on the ticket table and on a
# 65,535-row grid, the draw, the stored tables and opening a file), the window's own benchmarks,
# then whole runs of zuduvaro-export --check on a million fields (bench/check-tickets), and
# bench/compare: whole runs of zuduvaro-export against LibreOffice, xlwt, odfpy, python-docx and
# gzip -9 on the same CSV grid, with the speed and memory targets, each met or not. The exit status
# is 1 when a target of either is not met.
set -euo pipefail
build=${1:-build}
bench="$build/bench/zuduvaro_bench"

if [ -x "$bench" ]; then
  "$bench" --benchmark_min_time=0.2
fi
# The window on the offscreen platform: its start with stored tables, "okamžitě", a large open.
if [ -x "$build/bench/zuduvaro_window_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/zuduvaro_window_bench" --benchmark_min_time=0.5
fi
# Whole runs of zuduvaro-export --check on a million fields (at most 0.5 s each).
status=0
"$(dirname "$0")/check-tickets" --build "$build" || status=1
"$(dirname "$0")/compare" --build "$build" || status=1
exit $status
