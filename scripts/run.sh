#!/usr/bin/env bash
# Builds kvelar and starts it in its working folder, seeded from data/.
#
#   scripts/run.sh            the chat bot window (kvelar)
#   scripts/run.sh config     the settings editor (kvelar-config)
#   scripts/run.sh chat       the terminal front end (kvelar-chat)
#
# The working folder is $KVELAR_HOME, or ~/kvelar by default. Seeding copies only files that are not
# there yet, so what the bot has learned survives every run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DKVELAR_TESTS=OFF

home=${KVELAR_HOME:-$HOME/kvelar}
mkdir -p "$home"
# -n: never overwrite a file that already exists in the working folder.
cp -Rn "$root/data/." "$home/"

case "${1:-window}" in
  window) program=$root/build/window/kvelar ;;
  config) program=$root/build/config/kvelar-config ;;
  chat) program=$root/build/chat/kvelar-chat ;;
  *) echo "usage: $0 [window|config|chat]" >&2; exit 2 ;;
esac
if [ ! -x "$program" ]; then
  echo "run: $program was not built" >&2
  exit 1
fi
cd "$home"
exec "$program"
