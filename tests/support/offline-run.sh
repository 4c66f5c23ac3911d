#!/bin/sh
# With the network switched off the whole game is played and the development server hears
# nothing; the same start with the network on is heard at once (the log does work).
#   offline-run.sh PROGRAM SERVER CA_FILE
set -eu
program="$1"
server="$2"
ca="$3"
dir=$(mktemp -d)
pid=""
cleanup() {
    exec 3>&- 2>/dev/null || true
    [ -n "$pid" ] && { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
    rm -rf "$dir"
}
trap cleanup EXIT

# The server stops when its standard input closes, so it never outlives this script.
mkfifo "$dir/stdin"
"$server" --api-port 0 --http-port 0 --log "$dir/requests.log" --watch-stdin <"$dir/stdin" >"$dir/ports" 2>"$dir/server.err" &
pid=$!
exec 3>"$dir/stdin"
i=0
until ports=$(head -n 1 "$dir/ports" 2>/dev/null) && [ -n "$ports" ]; do
    i=$((i + 1))
    [ $i -lt 100 ] || { echo "the development server did not start"; cat "$dir/server.err"; exit 1; }
    sleep 0.1
done
api=$(echo "$ports" | sed -n 's/^api=\([0-9]*\) http=\([0-9]*\)$/\1/p')
http=$(echo "$ports" | sed -n 's/^api=\([0-9]*\) http=\([0-9]*\)$/\2/p')
[ -n "$api" ] && [ -n "$http" ] || { echo "unexpected first line from the server: $ports"; exit 1; }

as_new_player() {
    home="$dir/$1"
    shift
    PUPPY_PRIVATE_DIR="$home/private" PUPPY_DOCUMENTS_DIR="$home/documents" PUPPY_HOME_DIR="$home/home" \
        PUPPY_SETTING_PROMO_HOST="127.0.0.1:$api" PUPPY_SETTING_PROMO_IMAGE_HOST="127.0.0.1:$http" \
        PUPPY_SETTING_PRIVACY_HOST="127.0.0.1:$http" PUPPY_SETTING_CA_FILE="$ca" "$program" "$@"
}

: >"$dir/requests.log"
PUPPY_SETTING_NETWORK=false as_new_player offline --headless --autoplay >"$dir/offline.out" 2>&1 ||
    { echo "the game did not play through offline"; tail -n 20 "$dir/offline.out"; exit 1; }
grep -q "autoplay: finale reached" "$dir/offline.out" || { echo "the offline run did not reach the finale"; exit 1; }
sleep 0.5 # anything still on its way would be logged by now
offline=$(wc -l <"$dir/requests.log")
echo "requests with the network off: $offline"
cat "$dir/requests.log"
[ "$offline" -eq 0 ] || exit 1

as_new_player online --headless --monkey 1 --seconds 10 >"$dir/online.out" 2>&1 || true
online=$(wc -l <"$dir/requests.log")
echo "requests with the network on: $online"
[ "$online" -gt 0 ] || { echo "the server logged nothing with the network on"; exit 1; }
