#!/bin/sh
# A monkey run's recorded input, played back, reaches the same scenes with the same log.
set -eu
program="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$program" --headless --monkey 11 --seconds 240 --record "$dir/run.input" >"$dir/monkey.out" 2>"$dir/monkey.log"
"$program" --headless --replay "$dir/run.input" >"$dir/replay.out" 2>"$dir/replay.log"
grep ': scene ' "$dir/monkey.out" | sed 's/^monkey//' >"$dir/monkey.scenes"
grep ': scene ' "$dir/replay.out" | sed 's/^replay//' >"$dir/replay.scenes"
[ "$(wc -l <"$dir/monkey.scenes")" -ge 5 ] || { echo "the monkey reached too few scenes"; cat "$dir/monkey.out"; exit 1; }
diff "$dir/monkey.scenes" "$dir/replay.scenes"
diff "$dir/monkey.log" "$dir/replay.log"
echo "same scenes and log: $(wc -l <"$dir/monkey.scenes") scenes"
