#!/bin/sh
# A monkey run's recorded input, played back, reaches the same scenes with the same log.
set -eu
program="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# Each run as a new player, and without a server: what a failed request says, and when it
# arrives, follows the machine's network, not the input.
as_new_player() {
    home="$dir/$1"
    shift
    PUPPY_PRIVATE_DIR="$home/private" PUPPY_DOCUMENTS_DIR="$home/documents" PUPPY_HOME_DIR="$home/home" \
        PUPPY_SETTING_PROMO_HOST=127.0.0.1:9 PUPPY_SETTING_PROMO_IMAGE_HOST=127.0.0.1:9 \
        PUPPY_SETTING_PRIVACY_HOST=127.0.0.1:9 "$program" "$@"
}
as_new_player first --verbose --headless --monkey 11 --seconds 240 --record "$dir/run.input" >"$dir/monkey.out" 2>"$dir/monkey.raw"
as_new_player second --verbose --headless --replay "$dir/run.input" >"$dir/replay.out" 2>"$dir/replay.raw"
network='^\[error[A-Za-z]*\]:|resolve host|connect to server|Connection refused'
grep -Ev "$network" "$dir/monkey.raw" >"$dir/monkey.log" || true
grep -Ev "$network" "$dir/replay.raw" >"$dir/replay.log" || true
grep ': scene ' "$dir/monkey.out" | sed 's/^monkey//' >"$dir/monkey.scenes"
grep ': scene ' "$dir/replay.out" | sed 's/^replay//' >"$dir/replay.scenes"
[ "$(wc -l <"$dir/monkey.scenes")" -ge 5 ] || { echo "the monkey reached too few scenes"; cat "$dir/monkey.out"; exit 1; }
diff "$dir/monkey.scenes" "$dir/replay.scenes"
diff "$dir/monkey.log" "$dir/replay.log"
echo "same scenes and log: $(wc -l <"$dir/monkey.scenes") scenes"
