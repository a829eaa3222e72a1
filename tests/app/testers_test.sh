#!/usr/bin/env bash
# The game's testers run as a player would run them, one case per call:
#   testers_test.sh CASE CASTLEBRIGHT
# monkey        a short run against the promotion server exits 0 with its closing line, and the
#               same seed gives the same line
# monkey-finds  the monkey fails a run whose scenes log errors (no content host) and one whose only
#               scene has a button that does nothing (stuck), naming it
# autoplay      plays the story and every room, one line each in order, and exits 0
# replay-monkey, replay-autoplay
#               a recorded run played back ends with the same objects, store and picture
# replay-bad    a damaged recording is refused with one line and exit code 2
set -uo pipefail
case_="$1"
app="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Records a run (its exit code is not the point here), replays it into a fresh data folder and
# compares what both left.
replayed_equal() {
  mkdir -p "$tmp/a" "$tmp/b"
  "$app" --headless "$@" --data-dir "$tmp/a" --record "$tmp/rec.txt" \
    --end-state "$tmp/a/state.txt" --end-screenshot "$tmp/a/end.png" >"$tmp/a/out" 2>"$tmp/a/err"
  [ -s "$tmp/rec.txt" ] || fail "no recording"
  grep -q ' end$' "$tmp/rec.txt" || fail "the recording has no end line"
  "$app" --headless --replay "$tmp/rec.txt" --data-dir "$tmp/b" \
    --end-state "$tmp/b/state.txt" --end-screenshot "$tmp/b/end.png" >"$tmp/b/out" 2>"$tmp/b/err" ||
    fail "replay exited $?: $(tail -3 "$tmp/b/err")"
  grep -q '^store ' "$tmp/a/state.txt" || fail "the state holds no store rows"
  [ "$(grep -c '^object ' "$tmp/a/state.txt")" -gt 50 ] || fail "the state holds few objects"
  diff "$tmp/a/state.txt" "$tmp/b/state.txt" >"$tmp/diff" || fail "objects or store differ: $(head -6 "$tmp/diff")"
  cmp -s "$tmp/a/end.png" "$tmp/b/end.png" || fail "the last pictures differ"
}

case "$case_" in
  monkey)
    for run in 1 2; do
      mkdir -p "$tmp/$run"
      "$here/with_promo_server.sh" "$app" --headless --monkey 20000 --seed 11 --data-dir "$tmp/$run" \
        >"$tmp/$run.out" 2>"$tmp/$run.err" || fail "run $run exited $?: $(grep -v '^info' "$tmp/$run.err" | head -5)"
    done
    line="$(cat "$tmp/1.out")"
    [[ "$line" =~ ^monkey\ 20000\ events,\ ([0-9]+)\ scenes,\ 0\ error\ lines,\ 0\ stuck$ ]] || fail "closing line: '$line'"
    [ "${BASH_REMATCH[1]}" -ge 8 ] || fail "only ${BASH_REMATCH[1]} scenes seen in '$line'"
    [ "$line" = "$(cat "$tmp/2.out")" ] || fail "the same seed gave '$line' and '$(cat "$tmp/2.out")'"
    ;;
  monkey-finds)
    # Without a content host the adverts' downloads log errors: a finding.
    "$app" --headless --monkey 500 --seed 2 --data-dir "$tmp" >"$tmp/out" 2>/dev/null
    code=$?
    [ $code -eq 1 ] || fail "errors logged, exit $code: $(cat "$tmp/out")"
    grep -Eq '^monkey 500 events, [0-9]+ scenes, [1-9][0-9]* error lines, 0 stuck$' "$tmp/out" || fail "$(cat "$tmp/out")"
    # A scene whose one button does nothing: stuck, once, and named.
    mkdir -p "$tmp/content/scenes"
    cat >"$tmp/content/scenes/Dead.json" <<'JSON'
{"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 3.6}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Nothing", "components": [{"type": "UiRect", "sizeBeyondAnchors": [200, 100]}, {"type": "Image"}, {"type": "Button"}]}]}
]}
JSON
    "$app" --headless --content-dir "$tmp/content" --scene Dead --monkey 3000 --seed 2 >"$tmp/out" 2>"$tmp/err"
    code=$?
    [ $code -eq 1 ] || fail "a dead scene, exit $code: $(cat "$tmp/out")"
    grep -Eq '^monkey 3000 events, 1 scenes, 0 error lines, 1 stuck$' "$tmp/out" || fail "$(cat "$tmp/out")"
    grep -q '^monkey: Dead stuck' "$tmp/err" || fail "the stuck scene is not named: $(grep -v '^info' "$tmp/err" | head -3)"
    ;;
  autoplay)
    "$app" --headless --autoplay --seed 1 --data-dir "$tmp" >"$tmp/out" 2>"$tmp/err" ||
      fail "exit $?: $(grep -v '^info' "$tmp/err" | grep -v 'content host\|^error: Error' | head -5)"
    scenes="$(sed -E 's/^autoplay ([A-Za-z]+) done [0-9]+ coins [0-9]+\.[0-9] s$/\1/' "$tmp/out" | tr '\n' ' ')"
    [ "$scenes" = "Story Terrace LivingRoom BedRoom Library DiningRoom Kitchen WashRoom Garden " ] ||
      fail "scenes played: '$scenes' from: $(cat "$tmp/out")"
    [ "$(grep -c '^autoplay ' "$tmp/out")" -eq 9 ] || fail "lines: $(cat "$tmp/out")"
    ;;
  replay-monkey) replayed_equal --monkey 2000 --seed 5 ;;
  replay-autoplay) replayed_equal --autoplay --seed 3 ;;
  replay-bad)
    printf 'castlebright-recording 1\nseed 1\nscene Demo\n10 press 1 2\n5 release 1 2\n20 end\n' >"$tmp/bad.txt"
    "$app" --headless --replay "$tmp/bad.txt" >"$tmp/out" 2>"$tmp/err"
    code=$?
    [ $code -eq 2 ] || fail "exit $code"
    [ "$(cat "$tmp/err")" = "castlebright: $tmp/bad.txt:5: frame 5 comes after frame 10" ] || fail "said: $(cat "$tmp/err")"
    ;;
  *) fail "unknown case $case_" ;;
esac
