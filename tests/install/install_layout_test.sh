#!/usr/bin/env bash
# The install layout: `make install` and `make uninstall` into a temporary
# DESTDIR, the launcher entry checked by desktop-file-validate, and the
# user's files left behind by uninstall.
#   install_layout_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=/home/someone/.local
autostart=/home/someone/.config/autostart
root=$stage$prefix
folder=$root/share/zelkova

fail() { echo "FAIL: $*" >&2; exit 1; }

make -s -C "$src" install BUILD="$build" DESTDIR="$stage" PREFIX="$prefix" \
  AUTOSTART=1 AUTOSTART_DIR="$autostart" >/dev/null

for f in "$folder/zelkova" "$folder/zelkova-bookmarks"; do
  [ -x "$f" ] || fail "$f is not installed"
done
for f in "$folder/README.md" "$folder/settings.txt" "$folder/language.txt" \
         "$root/share/applications/zelkova.desktop" \
         "$root/share/icons/hicolor/scalable/apps/zelkova.svg" \
         "$stage$autostart/zelkova.desktop"; do
  [ -f "$f" ] || fail "$f is not installed"
done
for p in zelkova zelkova-bookmarks; do
  [ "$(readlink "$root/bin/$p")" = "../share/zelkova/$p" ] || fail "bin/$p is not our link"
  [ "$(readlink -f "$root/bin/$p")" = "$(readlink -f "$folder/$p")" ] || fail "bin/$p leads elsewhere"
done

entry=$root/share/applications/zelkova.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
grep -qx "Exec=\"$prefix/share/zelkova/zelkova\"" "$entry" || fail "Exec: $(grep ^Exec "$entry")"
grep -qx 'StartupWMClass=Zelkova' "$entry" || fail "no StartupWMClass"
grep -qx 'Categories=Utility;' "$entry" || fail "no Categories"
cmp -s "$entry" "$stage$autostart/zelkova.desktop" || fail "the autostart entry differs"

# The companion command reached through its link acts on the program folder.
"$root/bin/zelkova-bookmarks" --help | grep -q "import FILE" || fail "zelkova-bookmarks --help"
printf '<DL><DT><A HREF="https://a.example/" ADD_DATE="1700000000">a</A></DL>\n' >"$stage/in.html"
"$root/bin/zelkova-bookmarks" import "$stage/in.html" | grep -q "added 1" || fail "import"
grep -q '^https://a.example/^' "$folder/links.txt" || fail "import did not reach links.txt"

# A second install keeps the user's own settings and links.
echo "mine=1" >"$folder/settings.txt"
cp "$folder/links.txt" "$stage/links.before"
make -s -C "$src" install BUILD="$build" DESTDIR="$stage" PREFIX="$prefix" >/dev/null
[ "$(cat "$folder/settings.txt")" = "mine=1" ] || fail "install replaced settings.txt"
cmp -s "$folder/links.txt" "$stage/links.before" || fail "install touched links.txt"

echo "x" >"$folder/dirs.txt"
make -s -C "$src" uninstall DESTDIR="$stage" PREFIX="$prefix" AUTOSTART_DIR="$autostart" >/dev/null
for f in "$folder/zelkova" "$folder/zelkova-bookmarks" "$folder/README.md" "$folder/language.txt" \
         "$root/bin/zelkova" "$root/bin/zelkova-bookmarks" "$entry" \
         "$root/share/icons/hicolor/scalable/apps/zelkova.svg" "$stage$autostart/zelkova.desktop"; do
  [ ! -e "$f" ] && [ ! -L "$f" ] || fail "uninstall left $f"
done
for f in links.txt dirs.txt settings.txt; do
  [ -f "$folder/$f" ] || fail "uninstall removed $f"
done
cmp -s "$folder/links.txt" "$stage/links.before" || fail "uninstall changed links.txt"
echo "install layout: ok"
