#!/usr/bin/env bash
# The cross-promotion panel through the headless runner, against the real content server serving
# content/ on loopback, on a phone (2532 x 1170) and a tablet (2048 x 1536) in landscape:
# menu -> the open button appears once the 31 pictures are in -> the panel -> an app's link: the
# gate closed opens nothing, a child's year opens nothing, a grown-up's year on the number pad
# opens the app's page -> the panel closed again; then a second start in the same data folder, with every picture from the cache
# (the server's log shows no picture request).
# usage: crosspromo_journey.sh JIGSAW_PROGRAM CONTENT_SERVER OUT_DIR
set -euo pipefail
program=$1
server=$2
out=$3/crosspromo
root=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$out"
mkdir -p "$out/site"

# The server, on a free port, with content/ at /content/ as the game's default addresses expect.
coproc SERVER { exec "$server" --port 0 --watch-stdin --mount "/content=$root/content" "$out/site" 2>"$out/server.log"; }
read -r -t 10 line <&"${SERVER[0]}" || { echo "the content server did not start"; exit 1; }
address=${line#listening on }
echo "{\"server\": \"$address/\"}" >"$out/settings.json"

# Script lines that type YEAR into the gate's field on the number pad and confirm it; with a
# second word, a screenshot NAME of the gate before the confirm.
year() {
  echo "tap Year"
  echo "frames 2"
  local digit
  for digit in $(echo "$1" | grep -o .); do echo "tap $digit"; done
  echo "tap OK"
  echo "frames 2"
  [ -n "${2:-}" ] && echo "screenshot $2"
  echo "tap Confirm"
  echo "frames 2"
}

journey() {
  local tag=$1 size=$2
  local dir="$out/$tag"
  mkdir -p "$dir"
  cat >"$dir/first.txt" <<SCRIPT
wait 5.5
expect-scene MainMenu
tap-if GuideSkip
frames 2
expect-inactive GatePanel
await-active MoreApps
screenshot menu
tap MoreApps
frames 2
expect-active CrossPromoPanel
expect-text PromoName1 Dino Dig
expect-text PromoName12 Garden
screenshot panel
# The gate closed: nothing opens.
tap PromoApp1
frames 2
expect-active GatePanel
tap CloseGate
frames 2
expect-inactive GatePanel
expect-no-opened
# A child's year: the gate shakes and closes, nothing opens.
tap PromoApp3
frames 2
$(year 2020)
wait 1
expect-inactive GatePanel
expect-no-opened
# A grown-up's year: the app's page opens.
tap PromoApp3
frames 2
expect-log Cross-promotion link 13: apps/sea-pals.html
$(year 1980 gate)
expect-opened $address/content/crosspromo/apps/sea-pals.html
expect-inactive GatePanel
tap PromoClose
frames 2
expect-inactive CrossPromoPanel
expect-active MoreApps
SCRIPT
  JIGSAW_SETTINGS="$out/settings.json" "$program" run "$dir/first.txt" --out "$dir/first" --size "$size" \
      --data-dir "$dir/data" || { tail -n 20 "$dir/first/run.log"; return 1; }
  local before
  before=$(grep -c "/content/crosspromo/pictures/" "$out/server.log" || true)
  # Next start: the pictures are in the cache; the button shows without a picture download.
  cat >"$dir/again.txt" <<'SCRIPT'
wait 5.5
expect-active MoreApps
tap MoreApps
frames 2
expect-text PromoName6 Music Zoo
SCRIPT
  JIGSAW_SETTINGS="$out/settings.json" "$program" run "$dir/again.txt" --out "$dir/again" --size "$size" \
      --data-dir "$dir/data" || { tail -n 20 "$dir/again/run.log"; return 1; }
  local after
  after=$(grep -c "/content/crosspromo/pictures/" "$out/server.log" || true)
  [ "$before" -eq "$after" ] || { echo "$tag: the second start downloaded $((after - before)) pictures"; return 1; }
  echo "$tag: ok ($before picture downloads on the first start, none on the second)"
}

status=0
journey phone 2532x1170 || status=1
journey tablet 2048x1536 || status=1
exec {SERVER[1]}>&-
exit $status
