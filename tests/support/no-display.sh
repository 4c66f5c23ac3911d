#!/bin/sh
# Without a display the window program says so in one line and ends with 2, rather than play on
# unseen; with --headless it plays as ever.
set -u
program="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; cat "$dir/out" >&2; exit 1; }
no_display() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
        PUPPY_PRIVATE_DIR="$dir/private" PUPPY_DOCUMENTS_DIR="$dir/documents" PUPPY_HOME_DIR="$dir/home" \
        timeout 30 "$program" "$@" >"$dir/out" 2>&1
}
no_display
rc=$?
[ $rc -eq 2 ] || fail "the window program ended with $rc"
[ "$(wc -l <"$dir/out")" -eq 1 ] || fail "more than one line"
grep -q "no display" "$dir/out" || fail "the line does not say there is no display"
cat "$dir/out"
no_display --headless --seconds 1 || fail "the headless program did not play"
