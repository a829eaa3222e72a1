#!/usr/bin/env bash
# Runs a castlebright command line against the local promotion server, so the game's downloads
# (feeds, house adverts, pictures) succeed and any error line it logs is a real one:
#   tests/app/with_promo_server.sh CASTLEBRIGHT ARGS...
# starts tools/promo-server/serve.py on a free loopback port, adds --content-host and --ca-file to
# the command, and stops the server when the command ends. Exits with the command's code.
# A --data-dir without a settings.json gets one naming a store page.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
certs="$(mktemp -d)"
fifo="$certs/out"
mkfifo "$fifo"
python3 "$here/tools/promo-server/serve.py" --port 0 --cert-dir "$certs" >"$fifo" 2>"$certs/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$certs"' EXIT
exec 3<"$fifo"
if ! read -r -t 30 ready url ca <&3 || [ "$ready" != ready ]; then
  echo "with_promo_server: the promotion server did not start" >&2
  cat "$certs/server.log" >&2
  exit 2
fi
# Keep reading the server's output so it never blocks on a full pipe.
cat <&3 >/dev/null &
app="$1"
shift
# A data folder without settings gets a store page too (links are only logged headless), so the
# rate-us button has somewhere to lead, as in a released game.
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
  if [ "${args[i]}" = --data-dir ] && [ ! -e "${args[i + 1]}/settings.json" ]; then
    mkdir -p "${args[i + 1]}"
    echo '{"storePage": "https://127.0.0.1/store/castlebright"}' >"${args[i + 1]}/settings.json"
  fi
done
set +e
"$app" "$@" --content-host "$url" --ca-file "${ca#ca=}"
code=$?
exit $code
