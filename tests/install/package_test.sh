#!/usr/bin/env bash
# The Debian package: `make deb` builds it, lintian passes it without errors,
# its metainfo and launcher entry validate, both man pages show, and the
# program unpacked into a read-only tree and started there by an ordinary
# user (under Xvfb, with a private session bus) keeps a link copied with
# xclip in that user's ~/.local/share/zelkova/links.txt; zelkova-bookmarks
# from the same tree works on the same file.
#   package_test.sh [SOURCE_DIR]     (as root it creates a user to run as)
set -euo pipefail
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd)

passed=0
failed=0
ok() {
  echo "ok: $1"
  passed=$((passed + 1))
}
bad() {
  echo "FAIL: $1" >&2
  failed=$((failed + 1))
}
check() {
  local what=$1
  shift
  if "$@"; then ok "$what"; else bad "$what"; fi
}
finish() {
  echo "package: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

mkdir -p "$src/build-deb"
log=$src/build-deb/make-deb.log
make -C "$src" deb >"$log" 2>&1 || tail -60 "$log"
deb=$(ls "$src"/build-deb/zelkova_*.deb 2>/dev/null | head -1 || true)
if [ -z "$deb" ]; then
  bad "make deb builds the package (log: build-deb/make-deb.log)"
  finish
fi
ok "make deb builds $(basename "$deb")"
changes=$(ls "$src"/build-deb/zelkova_*.changes | head -1)

work=$(mktemp -d)
user=""
made_user=0
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
  if [ "$made_user" = 1 ]; then userdel "$user" 2>/dev/null || true; fi
}
trap cleanup EXIT
chmod 755 "$work"

# Lintian: no errors. The warnings and notes it still prints are listed.
lintian --fail-on error --display-info "$changes" >"$work/lintian.txt" 2>&1 &&
  ! grep -q '^E:' "$work/lintian.txt"
lintian_ok=$?
sed 's/^/  lintian: /' "$work/lintian.txt"
check "lintian finds no errors" [ "$lintian_ok" -eq 0 ]

depends=$(dpkg-deb -f "$deb" Depends)
check "Depends comes from the shared libraries ($depends)" \
  bash -c '[[ $1 == *libgtkmm-3.0* && $1 == *libcurl* && $1 == *libxml2* && $1 == *libc6* ]]' _ "$depends"

tree=$work/tree
dpkg -x "$deb" "$tree"
usr=$tree/usr
for f in bin/zelkova bin/zelkova-bookmarks; do
  check "/usr/$f is a program" test -x "$usr/$f" -a ! -L "$usr/$f"
done
for f in share/zelkova/settings.txt share/zelkova/language.txt share/zelkova/README.md \
  share/applications/zelkova.desktop share/icons/hicolor/scalable/apps/zelkova.svg \
  share/icons/hicolor/128x128/apps/zelkova.png share/metainfo/org.zelkova.Zelkova.metainfo.xml \
  share/man/man1/zelkova.1.gz share/man/man1/zelkova-bookmarks.1.gz \
  share/bash-completion/completions/zelkova-bookmarks; do
  check "/usr/$f is in the package" [ -f "$usr/$f" ]
done

check "appstreamcli accepts the metainfo" \
  appstreamcli validate --no-net "$usr/share/metainfo/org.zelkova.Zelkova.metainfo.xml"
check "the metainfo names the project's licence, MIT" \
  grep -q '<project_license>MIT</project_license>' "$usr/share/metainfo/org.zelkova.Zelkova.metainfo.xml"
# The copyright file states LICENSE's terms, as DEP-5 names them (Expat).
permission() { sed -n '/Permission is hereby granted/,$p' "$1" | sed 's/^ //; s/^\.$//'; }
same_terms() { grep -qx "License: Expat" "$1" && [ "$(permission "$1")" = "$(permission "$2")" ]; }
check "the copyright file grants the terms of LICENSE" \
  same_terms "$usr/share/doc/zelkova/copyright" "$src/LICENSE"
check "desktop-file-validate accepts the launcher entry" \
  desktop-file-validate "$usr/share/applications/zelkova.desktop"
check "the launcher entry starts zelkova from the PATH" \
  grep -qx 'Exec=zelkova' "$usr/share/applications/zelkova.desktop"
png_size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "none")' \
  "$usr/share/icons/hicolor/128x128/apps/zelkova.png")
check "the PNG icon is 128x128 ($png_size)" [ "$png_size" = 128x128 ]

# The man pages as man shows them.
man_has() {
  local text
  text=$(MANPAGER=cat MANWIDTH=80 man -l "$1" 2>/dev/null) || return 1
  shift
  for heading in "$@"; do grep -q "^$heading" <<<"$text" || return 1; done
}
check "man -l shows zelkova(1) with its keys, files and settings" \
  man_has "$usr/share/man/man1/zelkova.1.gz" NAME KEYS FILES SETTINGS
check "man -l shows zelkova-bookmarks(1) with its commands and exit status" \
  man_has "$usr/share/man/man1/zelkova-bookmarks.1.gz" NAME COMMANDS "EXIT STATUS"

check "bash completes zelkova-bookmarks' commands" bash -c '
  shopt -s extglob; source "$1"
  COMP_WORDS=(zelkova-bookmarks ex); COMP_CWORD=1; _zelkova_bookmarks
  [ "${COMPREPLY[*]}" = export ]' _ "$usr/share/bash-completion/completions/zelkova-bookmarks"

# Read-only, as an installed package is for a user.
chmod -R a-w "$tree"
listing() { find "$tree" -printf '%p %s %T@ %m\n' | sort; }
listing >"$work/tree.before"

# Someone who is not root: as root, a user made for this test.
if [ "$(id -u)" -eq 0 ]; then
  user=zelkova-pkgtest
  if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
    made_user=1
  fi
  run_as=(runuser -u "$user" --)
else
  user=$(id -un)
  run_as=()
fi
home=$work/home
mkdir -p "$home"
chown "$user" "$home"
chmod 700 "$home"

link="https://package.example/copied-$$"
cat >"$work/session.sh" <<'EOF'
#!/usr/bin/env bash
# Runs inside Xvfb and a private session bus, as the test user.
set -uo pipefail
usr=$1
link=$2
data=$HOME/.local/share/zelkova
wait_for() { # a condition, polled until it holds or 60 s have passed
  local deadline=$((SECONDS + 60))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}
say() { echo "$1: $2"; }
"$usr/bin/zelkova" >"$HOME/zelkova.log" 2>&1 &
zelkova=$!
window() { xdotool search --name '^Zelkova' >/dev/null 2>&1; }
if wait_for window; then say ok "the window of the packaged zelkova is up"; else say FAIL "no window"; fi
same_as_shipped() { cmp -s "$usr/share/zelkova/$1" "$data/$1"; }
for f in settings.txt language.txt; do
  if same_as_shipped "$f"; then say ok "the first start copied $f"; else say FAIL "no copy of $f"; fi
done
printf '%s' "$link" | xclip -selection clipboard -loops 0 >/dev/null 2>&1 &
xclip=$!
captured() { grep -q "^$link^" "$data/links.txt" 2>/dev/null; }
if wait_for captured; then
  say ok "the copied link is in ~/.local/share/zelkova/links.txt"
else
  say FAIL "the copied link never reached ~/.local/share/zelkova/links.txt"
  sed 's/^/  zelkova: /' "$HOME/zelkova.log"
fi
kill "$xclip" 2>/dev/null

# The companion command of the same tree works on the same links.txt.
"$usr/bin/zelkova-bookmarks" export "$HOME/out.html" >/dev/null 2>&1
if grep -q "HREF=\"$link\"" "$HOME/out.html" 2>/dev/null; then
  say ok "zelkova-bookmarks exports the user's links.txt"
else
  say FAIL "zelkova-bookmarks export missed the link"
fi
printf '<DL><DT><A HREF="https://package.example/imported" ADD_DATE="1700000000">i</A></DL>\n' \
  >"$HOME/in.html"
"$usr/bin/zelkova-bookmarks" import "$HOME/in.html" >/dev/null 2>&1
imported() { grep -q '^https://package.example/imported^' "$data/links.txt"; }
if wait_for imported; then say ok "zelkova-bookmarks imports into it"; else say FAIL "import"; fi

kill "$zelkova" 2>/dev/null
wait "$zelkova" 2>/dev/null
if grep -q "^$link^" "$data/links.txt"; then say ok "the link stays after the window closed"; else say FAIL "the link was lost"; fi
EOF
chmod 755 "$work/session.sh"

while IFS= read -r line; do
  case $line in
    "ok: "*) ok "${line#ok: }" ;;
    "FAIL: "*) bad "${line#FAIL: }" ;;
    *) echo "$line" ;;
  esac
done < <("${run_as[@]}" env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 NO_AT_BRIDGE=1 \
  xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$work/session.sh" "$usr" "$link" 2>&1)

check "nothing was written into the installed tree" cmp -s "$work/tree.before" <(listing)
finish
