#!/usr/bin/env bash
# A secondary window on a real X server with a window manager (Xvfb + openbox): it carries
# WM_TRANSIENT_FOR of the main window and stays above it after a click on the main window.
# Exits 77 (skipped) where Xvfb, openbox, xprop or xdotool is missing.
set -euo pipefail
probe=$1
for tool in Xvfb openbox xprop xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
QT_QPA_PLATFORM=xcb "$probe" > "$work/ids" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/ids" ] && break; sleep 0.1; done
read -r main secondary < "$work/ids"
sleep 1

transient=$(xprop -id "$secondary" WM_TRANSIENT_FOR)
case "$transient" in
  *"$(printf '0x%x' "$main")"*) ;;
  *) echo "FAIL: the secondary window has no WM_TRANSIENT_FOR of the main window: $transient"; exit 1 ;;
esac

xdotool mousemove --window "$main" 20 250 click 1
sleep 1
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING)
top=${stacking##*, }
if [ "$top" != "$(printf '0x%x' "$secondary")" ]; then
  echo "FAIL: after a click on the main window the secondary window is not on top: $stacking"
  exit 1
fi
echo "ok: WM_TRANSIENT_FOR set, secondary window on top ($stacking)"
