#!/usr/bin/env bash
# Measures two figures of the kvelar window on a generated phrase base (100,000 lines by default):
#   start-up: from launching the program to a visible window with the base counted in the status bar
#             (best and median of several launches: other load on the machine only adds to it)
#   idle:     CPU use of the open, idle window, in percent of one core
#
#   bench/window_startup_idle.sh [path/to/kvelar] [lines] [idle-seconds] [launches]
#
# The window runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise (for example
# QT_QPA_PLATFORM=xcb under xvfb-run). The program reports the moment its base is counted through
# the logging category kvelar.startup, switched on here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/window/kvelar}")
lines=${2:-100000}
idle_seconds=${3:-10}
launches=${4:-5}
if [ ! -x "$program" ]; then
  echo "window_startup_idle: $program is not built" >&2
  exit 1
fi

work=$(mktemp -d)
pid=
stop() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  pid=
}
trap 'stop; rm -rf "$work"' EXIT

cp -R "$root/data/." "$work/"
# A phrase base of the given size: main lines with three replies, every fifth line a branch.
awk -v n="$lines" 'BEGIN {
  print "Kvelar: phrase base for the start-up measurement\r";
  for (i = 1; i < n; i++) {
    if (i % 5 == 0) printf "_ВЕТКА %d.^Ответ ветки %d.;\r\n", i, i;
    else printf "ФРАЗА НОМЕР %d.^Первый ответ %d.;Второй ответ.|Потом.;Третий ответ.;\r\n", i, i;
  }
}' | iconv -f UTF-8 -t CP1251 > "$work/Base/Words.Dat"
cd "$work"

# Starts the program and sets elapsed to the milliseconds until it reports the counted base.
launch() {
  local log=$work/kvelar.log start counted=
  start=$(date +%s%3N)
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} QT_LOGGING_RULES="kvelar.startup.debug=true" \
    "$program" >/dev/null 2>"$log" &
  pid=$!
  for _ in $(seq 1 400); do
    counted=$(sed -n 's/.*base counted, window visible, at \([0-9]*\) ms.*/\1/p' "$log" | head -n1)
    [ -n "$counted" ] && break
    sleep 0.025
  done
  if [ -z "$counted" ]; then
    echo "window_startup_idle: the window did not report a counted base within 10 s" >&2
    cat "$log" >&2
    exit 1
  fi
  elapsed=$((counted - start))
}

times=()
for i in $(seq 1 "$launches"); do
  launch
  times+=("$elapsed")
  [ "$i" -lt "$launches" ] && stop
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
best=$(echo "$sorted" | head -n1)
median=$(echo "$sorted" | sed -n "$(( (launches + 1) / 2 ))p")
echo "start-up to a visible window with the base counted ($lines lines): best $best ms, median $median ms" \
  "of $launches launches ($(echo $sorted | tr ' ' ','))"

# The last launch stays open: let the start-up steps and the start-of-dialogue effect finish, then
# measure a quiet stretch.
sleep 2
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
t0=$(date +%s%N)
sleep "$idle_seconds"
after=$(ticks)
t1=$(date +%s%N)
awk -v d="$((after - before))" -v hz="$hz" -v ns="$((t1 - t0))" \
  'BEGIN { printf "idle CPU over %.1f s: %.2f %% of one core\n", ns / 1e9, 100 * d / hz / (ns / 1e9) }'
