#!/usr/bin/env bash
# Installs the build into a DESTDIR and checks what an installation holds; then starts the
# installed kvelar-chat from an unrelated folder with a fresh XDG_DATA_HOME: the working folder is
# seeded from the installed data, what the bot learned is there at the next start, and a second
# seeding replaces nothing and brings back only what is missing.
#
#   installed_chat_test.sh <build-dir> <gui: ON|OFF>
set -euo pipefail
build=$1
gui=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" || {
  cat "$work/install.log" >&2
  fail "cmake --install into a DESTDIR"
}
share=$root/usr/share
expected=(usr/bin/kvelar-chat usr/share/man/man1/kvelar-chat.1.gz usr/share/doc/kvelar/copyright
  usr/share/kvelar/Config.ini usr/share/kvelar/Base/Words.Dat usr/share/kvelar/ReadMe.Txt
  usr/share/icons/hicolor/scalable/apps/kvelar.svg)
if [ "$gui" = ON ]; then
  expected+=(usr/bin/kvelar usr/bin/kvelar-config usr/share/applications/kvelar.desktop
    usr/share/applications/kvelar-config.desktop usr/share/metainfo/invalid.kvelar.kvelar.metainfo.xml
    usr/share/man/man1/kvelar.1.gz usr/share/man/man1/kvelar-config.1.gz)
fi
if command -v rsvg-convert >/dev/null; then
  expected+=(usr/share/icons/hicolor/48x48/apps/kvelar.png usr/share/icons/hicolor/256x256/apps/kvelar.png)
fi
for f in "${expected[@]}"; do
  [ -f "$root/$f" ] || fail "$f is not installed"
done
# The metainfo as installed: its launchable and icon are found in the tree.
if [ "$gui" = ON ]; then
  appstreamcli validate-tree --no-net "$root/usr" >"$work/tree.log" 2>&1 || {
    cat "$work/tree.log" >&2
    fail "appstreamcli validate-tree on the installed files"
  }
fi
# The whole data folder is installed, whatever it holds.
diff -r "$(dirname "$0")/../../data" "$share/kvelar" >/dev/null || fail "share/kvelar differs from data/"

chat=$root/usr/bin/kvelar-chat
mkdir "$work/elsewhere" "$work/home"
cd "$work/elsewhere"
unset KVELAR_HOME
export HOME=$work/home XDG_DATA_HOME=$work/xdg
data=$XDG_DATA_HOME/kvelar

# First start: seeded. The first line is never learned (the bot has said nothing before it);
# the second, which nothing in the base answers, is stored as a new phrase.
printf 'zyxwv qponm\nqponm zyxwv\n' | "$chat" >"$work/out1" 2>"$work/err1" || {
  cat "$work/err1" >&2
  fail "first start"
}
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the program wrote into the folder it was started from"
[ -z "$(ls -A "$HOME")" ] || fail "the program wrote into HOME although XDG_DATA_HOME is set"
(cd "$share/kvelar" && find . -type f) | while read -r f; do
  [ -f "$data/$f" ] || fail "not seeded: $f"
  case $f in
    ./Base/Log.Quoran | ./Base/Words.Dat | ./Base/W1.Dat | ./Base/W2.Dat) ;;
    *) cmp -s "$share/kvelar/$f" "$data/$f" || fail "seeded copy differs: $f" ;;
  esac
done
grep -q 'QPONM ZYXWV' "$data/Base/Words.Dat" || fail "the phrase was not learned"
[ -z "$(ls -A "$XDG_DATA_HOME" | grep -v '^kvelar$')" ] || fail "a temporary folder was left beside the working folder"

# Second start, after the user changed a shipped file, added one and lost one.
echo "my own history" >"$data/ReadMe.Txt"
mkdir -p "$data/Base/Backup" && echo own >"$data/Base/Backup/journal.txt"
rm "$data/Sound/Close.wav"
(cd "$data" && find . -type f ! -name Close.wav ! -name Log.Quoran -exec md5sum {} + | sort) >"$work/before"
ends_before=$(grep -c '=====' "$data/Base/Log.Quoran")
"$chat" </dev/null >"$work/out2" 2>"$work/err2" || {
  cat "$work/err2" >&2
  fail "second start"
}
(cd "$data" && find . -type f ! -name Close.wav ! -name Log.Quoran -exec md5sum {} + | sort) >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "the second seeding changed files that were there"
cmp -s "$share/kvelar/Sound/Close.wav" "$data/Sound/Close.wav" || fail "a lost shipped file was not brought back"
grep -q 'QPONM ZYXWV' "$data/Base/Words.Dat" || fail "the learned phrase is gone at the next start"
# The log kept the first dialogue and gained the second.
[ "$(grep -c '=====' "$data/Base/Log.Quoran")" = $((ends_before + 1)) ] || fail "the log lost what it held"
[ -z "$(ls -A "$data" | grep -i seed)" ] || fail "a temporary folder was left in the working folder"

# A folder that cannot be created gives a message and status 1, and nothing is created.
echo file >"$work/blocker"
status=0
XDG_DATA_HOME=$work/blocker/sub "$chat" </dev/null >/dev/null 2>"$work/err3" || status=$?
[ "$status" = 1 ] || fail "status $status for a folder that cannot be created"
grep -q "^kvelar-chat: cannot create the folder '$work/blocker/sub'" "$work/err3" || {
  cat "$work/err3" >&2
  fail "no clear message for a folder that cannot be created"
}
# KVELAR_HOME and --home name other folders, seeded the same way.
KVELAR_HOME=$work/named "$chat" </dev/null >/dev/null 2>&1 || fail "start with KVELAR_HOME"
[ -f "$work/named/Base/Words.Dat" ] || fail "KVELAR_HOME was not seeded"
KVELAR_HOME=$work/named "$chat" --home "$work/option" </dev/null >/dev/null 2>&1 || fail "start with --home"
[ -f "$work/option/Config.ini" ] || fail "--home was not seeded"
echo "installed kvelar-chat: seeded, learned, kept"
