#!/bin/sh
# Runs the Wayland desktop tests as an ordinary user: sway takes no seat as
# root. Started as root, it runs them as the user zktest, made first when
# missing. Exit code 77 tells ctest that the run was skipped.
set -eu
tests="$1"
shift
if [ "$(id -u)" -ne 0 ]; then
  exec "$tests" "$@"
fi
user=zktest
if ! id -u "$user" >/dev/null 2>&1; then
  if ! useradd --create-home --shell /usr/sbin/nologin "$user"; then
    echo "SKIPPED: could not make the user $user to run sway as"
    exit 77
  fi
fi
home=$(getent passwd "$user" | cut -d: -f6)
# The sanitizer builds' options go along; nothing else of root's. The user
# logs in nowhere (its login shell is nologin), but the tests' terminal runs
# a shell: SHELL names one.
set -- PATH="$PATH" HOME="$home" LANG=C.UTF-8 SHELL=/bin/sh "$tests" "$@"
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  eval "value=\${$name:-}"
  if [ -n "$value" ]; then set -- "$name=$value" "$@"; fi
done
exec runuser -u "$user" -- env -i "$@"
