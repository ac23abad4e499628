#!/usr/bin/env bash
# Serves the web build with the local content server: the site (build/web/site) at /, and
# content/ at /content/, as the game's default addresses expect.
#
#   tools/serve_web.sh [--lan] [--port N] [--site DIR] [--server PROGRAM]
#
#   --lan     listen on every network interface, for a tablet or phone on the same network, and
#             print this machine's address to open there (default: 127.0.0.1 only)
#   --port N  port (default 8080; 0 picks a free one)
#   --site    the folder to serve at / (default build/web/site, made by `cmake --build --preset web`)
#   --server  the content_server program (default build/desktop/tools/content_server/content_server)
#
# Stops with Ctrl+C. The offline start (service worker) needs a secure page: it works on
# http://127.0.0.1 and http://localhost, and over the LAN only behind https.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site="$root/build/web/site"
server="$root/build/desktop/tools/content_server/content_server"
host=127.0.0.1
port=8080
lan=0
while (($#)); do
  case "$1" in
    --lan) lan=1; host=0.0.0.0 ;;
    --port) port=${2:?--port needs a value}; shift ;;
    --site) site=${2:?--site needs a folder}; shift ;;
    --server) server=${2:?--server needs a program}; shift ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "serve_web.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
if [ ! -f "$site/index.html" ]; then
  echo "serve_web.sh: no web build in $site; build it first: cmake --preset web && cmake --build --preset web" >&2
  exit 1
fi
if [ ! -x "$server" ]; then
  echo "serve_web.sh: no content server at $server; build it first: cmake --preset desktop && cmake --build --preset desktop --target content_server" >&2
  exit 1
fi

# The server prints "listening on http://HOST:PORT" first; show the address to open instead. It
# runs in the background so that Ctrl+C or a `kill` of this script stops it too (bash runs a trap
# only between commands).
announce() {
  while IFS= read -r line; do
    case "$line" in
      "listening on http://"*)
        bound=${line##*:}
        echo "Serving $site"
        echo "  and $root/content at /content/"
        echo "Open http://127.0.0.1:$bound/ in a browser"
        if ((lan)); then
          for ip in $(hostname -I 2>/dev/null); do
            case "$ip" in
              *:*|127.*) ;;
              *) echo "On a tablet or phone on the same network: http://$ip:$bound/" ;;
            esac
          done
        fi
        echo "Ctrl+C stops the server"
        ;;
      *) echo "$line" ;;
    esac
  done
}
server_pid=
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; true' EXIT
trap 'exit 130' INT TERM HUP
"$server" --host "$host" --port "$port" --mount "/content=$root/content" "$site" > >(announce) &
server_pid=$!
status=0
wait "$server_pid" || status=$?
server_pid=
exit $status
