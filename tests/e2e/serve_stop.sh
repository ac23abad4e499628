#!/usr/bin/env bash
# tools/serve_web.sh stopped with `kill` (as the README says) takes its content server with it:
# the site answers while it runs, and its port refuses connections once the script is gone.
#   serve_stop.sh CONTENT_SERVER OUT_DIR
set -euo pipefail
server=$1
out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out"
site=$(mktemp -d)
trap 'rm -rf "$site"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; true' EXIT
echo '<!doctype html><title>site</title>' > "$site/index.html"
log="$out/serve_stop.log"
"$root/tools/serve_web.sh" --port 0 --site "$site" --server "$server" >"$log" 2>&1 &
pid=$!
port=
for _ in $(seq 1 200); do
  port=$(sed -n 's|^Open http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "not ok - serve_web.sh printed no address"; cat "$log"; exit 1; }
curl -sf "http://127.0.0.1:$port/index.html" | grep -q '<title>site</title>' || { echo "not ok - the site does not answer"; exit 1; }
echo "ok - the site answers on port $port"
kill -TERM "$pid"
wait "$pid" 2>/dev/null || true
pid=
for _ in $(seq 1 100); do
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "ok - after kill, nothing listens on port $port"
    exit 0
  fi
  sleep 0.1
done
echo "not ok - a server still listens on port $port after the script was killed"
exit 1
