#!/usr/bin/env bash
# Frames a second of the headless game on one core: WORLD 01 played from its start to the end of the
# first section by the section's play-through script, then jumping in place (Jump held 20 frames of
# every 40) up to FRAMES frames, the whole process timed (start-up included). Min / median / max of
# RUNS runs. Goal: at least 80,000 frames a second.
#
#   cmake --preset release && cmake --build build/release -j6 --target trapworlds
#   bash bench/headless_fps.sh build/release [FRAMES] [RUNS]
set -euo pipefail
build="${1:-build/release}"
frames="${2:-100000}"
runs="${3:-5}"
here="$(cd "$(dirname "$0")" && pwd)"
script="$(mktemp)"
trap 'rm -f "$script"' EXIT
cat "$here/../tests/proofs/world01_section1.txt" > "$script"
for ((f = 600; f < frames; f += 40)); do
  echo "$f press Jump"
  echo "$((f + 20)) release Jump"
done >> "$script"
rates=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  taskset -c "$((i % $(nproc)))" "$build/app/trapworlds" --headless --memory-prefs --scene "WORLD 01" \
    --frames "$frames" --input "$script" >/dev/null 2>&1
  end=$(date +%s%N)
  rates+=("$(( frames * 1000000000 / (end - start) ))")
done
sorted=($(printf '%s\n' "${rates[@]}" | sort -n))
echo "load average $(cut -d' ' -f1 /proc/loadavg); $frames frames, $runs runs"
echo "headless WORLD 01 played, then jumping: ${sorted[0]} / ${sorted[$((runs / 2))]} / ${sorted[$((runs - 1))]} frames a second (goal >= 80000)"
