#!/usr/bin/env bash
# The ad journey through the headless runner, at phone (2532x1170) and tablet (2048x1536) size,
# against the real content server serving content/ on a free port: the banner on the menu and
# during play; menu visits until the scheduler's third menu arrival shows an interstitial; its
# close button closes it; the banner and the music come back ("Ads Closed", the music keeper's
# source playing again is the scheduler's own step). AdMob's weight is 99 here so the network
# drawn is always the one loaded at start. Then one journey per network and format (AdMob's
# interstitial, SuperAwesome's interstitial and video), each with every draw on it.
# usage: ad_journey.sh JIGSAW_PROGRAM CONTENT_SERVER OUT_DIR
set -euo pipefail
program=$1
server=$2
out=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out"

log="$out/server.log"
mkdir -p "$out/journey"
cat >"$out/journey/MarivelJsonFile.json" <<'JSON'
{"update": "journey-1", "interstitial": {"admob": 99, "saIntertitial": 0, "saVideo": 0},
 "banners": {"admobBanner": "True", "saBanner": "False"}}
JSON
coproc SERVER { exec "$server" --port 0 --mount "/content=$root/content" --mount "/journey=$out/journey" \
                  --watch-stdin "$root/content" 2>"$log"; }
read -r line <&"${SERVER[0]}"
port=${line##*:}
trap 'kill "$SERVER_PID" 2>/dev/null || true' EXIT
[[ $port =~ ^[0-9]+$ ]] || { echo "content server did not start: $line"; exit 1; }

cat >"$out/settings.json" <<JSON
{"server": "http://127.0.0.1:$port/", "ads": {"config": "journey/MarivelJsonFile.json"}}
JSON

for size in 2532x1170 2048x1536; do
  dir="$out/ads-$size"
  rm -rf "$dir/data"  # a first launch each run
  mkdir -p "$dir"
  cat >"$dir/script.txt" <<'SCRIPT'
wait 5.5
expect-scene MainMenu
# The first-launch guide over the menu holds the game's time: a grown-up skips it.
tap GuideSkip
frames 2
# The banner's load is asked for a second after the interstitial's, on the same library thread,
# which takes its work in order: once the banner is up, the interstitial is in too.
await-active AdBanner
expect-log yes net
screenshot menu-banner
tap Picture 1
wait 1
tap Start
wait 1.5
expect-active AdBanner
screenshot play-banner
# A puzzle under way: the first tap on Home asks, the second after a pause goes home.
tap Home
wait 1
tap Home
wait 1
expect-scene MainMenu
expect-inactive AdFullScreen
tap Picture 2
wait 1
tap Home
wait 1
expect-scene MainMenu
await-active AdFullScreen
expect-log Going Admob Ads
expect-active AdClose
expect-inactive AdBanner
screenshot interstitial
tap AdClose
# The close comes back from the library's own thread: wait for the banner it brings back.
await-active AdBanner
expect-log Ads Closed
expect-inactive AdFullScreen
expect-scene MainMenu
screenshot after-close
SCRIPT
  if ! JIGSAW_SETTINGS="$out/settings.json" "$program" run "$dir/script.txt" --out "$dir" --size "$size" \
       --data-dir "$dir/data"; then
    tail -n 30 "$dir/run.log"
    exit 1
  fi
done
# One journey per network and format, every draw on it: 14 menu visits, each ad that comes up
# closed with its button, the banner back after every close (or a show that failed).
journey() {  # NAME WEIGHTS BANNERS SHOWN_LINE REQUEST
  local name=$1 weights=$2 banners=$3 shown=$4 request=$5
  local dir="$out/draw-$name"
  rm -rf "$dir"
  mkdir -p "$dir"
  cat >"$out/journey/$name.json" <<JSON
{"update": "journey-$name", "interstitial": {$weights}, "banners": {$banners}}
JSON
  cat >"$dir/settings.json" <<JSON
{"server": "http://127.0.0.1:$port/", "ads": {"config": "journey/$name.json"}}
JSON
  {
    printf 'wait 5.5\nexpect-scene MainMenu\ntap GuideSkip\nframes 2\nawait-active AdBanner\n'
    for visit in $(seq 1 14); do
      printf '# visit %d\ntap Picture 1\nwait 1\ntap Home\nwait 1\nexpect-scene MainMenu\n' "$visit"
      # Seen once per journey: the ad above the menu.
      [[ $visit == 6 ]] && printf 'screenshot visit-6\n'
      printf 'tap-if AdClose\nawait-active AdBanner\nexpect-inactive AdFullScreen\n'
    done
  } >"$dir/script.txt"
  if ! JIGSAW_SETTINGS="$dir/settings.json" "$program" run "$dir/script.txt" --out "$dir" --size 2532x1170 \
       --data-dir "$dir/data"; then
    tail -n 30 "$dir/run.log"
    exit 1
  fi
  local shows closes
  shows=$(grep -c -- "$shown" "$dir/run.log" || true)
  closes=$(grep -c -- 'Ads Closed' "$dir/run.log" || true)
  echo "$name: $shows shown, $closes closed or failed to show, $(grep -c "$request" "$log") requests"
  # One ad every third menu arrival once the first is in: a network that stopped after its first
  # close would show one.
  if (( shows < 3 )); then
    echo "$name: only $shows shown in 14 menu visits"
    exit 1
  fi
  if grep -q 'Going Admob Ads' "$dir/run.log" && [[ $name != admob ]]; then
    echo "$name: a draw went to AdMob"
    exit 1
  fi
}
journey admob '"admob": 99, "saIntertitial": 0, "saVideo": 0' '"admobBanner": "True", "saBanner": "False"' \
  'Showing AdmobInterstitual' 'ad-request interstitial sdk=admob'
journey sa-interstitial '"admob": 0, "saIntertitial": 99, "saVideo": 0' '"admobBanner": "True", "saBanner": "False"' \
  'adShown for 30473' 'ad-request interstitial sdk=superawesome'
journey sa-video '"admob": 0, "saIntertitial": 0, "saVideo": 99' '"admobBanner": "False", "saBanner": "True"' \
  'adShown for 30479' 'ad-request video sdk=superawesome'

# What every ad request carried.
if grep '^ad-request' "$log" | grep -v 'max_ad_content_rating=G tag_for_child_directed_treatment=1 .* extra=none$'; then
  echo "an ad request carried something else (above)"
  exit 1
fi
grep -c '^ad-request' "$log" | sed 's/^/ad requests: /'
echo "ad journey: ok"
