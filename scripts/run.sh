#!/usr/bin/env bash
# Starts the client from the sample local pages. Without a display it starts a virtual
# one (with a window manager), and once the first page has settled saves a screenshot.
set -euo pipefail
exe=$(realpath "$1"); shift || true
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/res/pages"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi

echo "No display: starting a virtual one (Xvfb 1920x1080) with openbox."
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>/tmp/tessera-display.$$ &
xvfb=$!
for _ in $(seq 100); do [ -s /tmp/tessera-display.$$ ] && break; sleep 0.05; done
export DISPLAY=":$(cat /tmp/tessera-display.$$)"
rm -f /tmp/tessera-display.$$
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT

"$exe" "$@" &
client=$!

# The first page has loaded once the screen stops changing (bounded: 30 s).
shot="$top/shots/run-$(date +%Y%m%d-%H%M%S).png"
mkdir -p "$top/shots"
previous=""
for _ in $(seq 60); do
  sleep 0.5
  kill -0 $client 2>/dev/null || break
  import -window root "$shot" 2>/dev/null || continue
  sum=$(convert "$shot" -scale 64x36 -depth 4 rgb:- | md5sum)
  if [ "$sum" = "$previous" ] && [ "$(convert "$shot" -format '%[fx:standard_deviation>0.01]' info:)" = 1 ]; then
    echo "Screenshot: $shot"
    break
  fi
  previous=$sum
done
wait $client
