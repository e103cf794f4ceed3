#!/usr/bin/env bash
# How much of the game code a player reaches on the shipped houses. Builds the game with
# coverage counters (build/coverage), plays the real executable on the real scenes (the bot over
# the whole build list, a second start that resumes, the bot as a newcomer, the bench, and the
# player journeys of the journey book), then prints line and function coverage of game/ per
# folder, the game classes never reached and the operations never called.
# Usage: tools/coverage.sh [journey...]   (default: every journey)
# JOBS sets the build's job count and how many journeys play at once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs="${JOBS:-$(nproc)}"
cmake --preset coverage >/dev/null
cmake --build --preset coverage -j "$jobs" --target houseshatter

build=build/coverage
game="$build/app/houseshatter"
find "$build" -name '*.gcda' -delete
# Counters of game sources deleted since this folder was built would be reported as unreadable.
while IFS= read -r gcno; do
  src="$(sed -E 's#CMakeFiles/[^/]+\.dir/##; s#\.gcno$##' <<<"${gcno#"$build"/}")"
  [[ -e "$src" ]] || rm -f "$gcno"
done < <(find "$build/game" -name '*.gcno')
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

journeys=("$@")
if ((${#journeys[@]} == 0)); then
  mapfile -t journeys < <("$game" --help | sed -n 's/^ *journeys: //p' | tr -d ' ' | tr ',' '\n')
fi

failed=0
# Plays one run into its own data folder; its lines go to <label>.out, its log to <label>.err.
play() {
  local label="$1" data="$2"
  shift 2
  if "$game" --headless --data-dir "$work/$data" "$@" >"$work/$label.out" 2>"$work/$label.err"; then
    echo "played $label"
  else
    echo "FAILED $label (exit $?):"
    sed 's/^/    /' "$work/$label.err" | grep -E '^    (error|warning):' | tail -n 5
    return 1
  fi
}
export -f play
export game work

# Over every object of the build: the game's inline code runs in the copy the linker kept, which
# may sit in the app's or the engine's objects.
report() {
  gcovr --root . --filter "game/" -j "$jobs" --json "$1" "$build" >/dev/null
}

# The bot over the eleven scenes of the build list (30 minutes of game time at most), then the
# next start resumes where it left off.
mkdir -p "$work/bot"
play bot bot --autoplay --levels 11 --frames 108000 || failed=1
echo
echo "The bot alone:"
report "$build/bot.json"
python3 tools/coverage_report.py --summary "$build/bot.json"

# The journeys, each from a fresh install, a few at a time.
play resume bot --journey resume || failed=1
# The bot as a newcomer, who plays by what the screen shows (the neighbour's drawn sight zone),
# on a house of each line.
mkdir -p "$work/newcomer"
play newcomer newcomer --autoplay --newcomer --scene 4 --levels 2 || failed=1
# The bench over the first house: it plays it headless and in a window, in a store of its own.
if SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --bench --levels 1 \
    >"$work/bench.out" 2>"$work/bench.err"; then
  echo "played bench"
else
  echo "FAILED bench:"
  grep -E '^(error|warning):' "$work/bench.err" | tail -n 5 | sed 's/^/    /'
  failed=1
fi
for j in "${journeys[@]}"; do
  case "$j" in resume | *-tapping-the-ad) continue ;; esac
  mkdir -p "$work/$j"
  echo "$j"
done | xargs -P "$(((jobs + 1) / 2))" -I{} bash -c 'play {} {} --journey {}' || failed=1

# A data folder whose ads file (made by a first start of a house) gets these house-network
# settings (a JSON object).
ads_file() {
  mkdir -p "$work/$1"
  "$game" --headless --data-dir "$work/$1" --scene 1 --frames 1 >/dev/null 2>&1
  python3 -c 'import json, sys
ads = json.load(open(sys.argv[1]))
ads["house"] = json.loads(sys.argv[2])
json.dump(ads, open(sys.argv[1], "w"))' "$work/$1/ads.json" "$2"
}

# The skip once more on an ad network that fails its first two loads and its first show.
ads_file flaky '{"fail_loads": 2, "fail_displays": 1}'
play skip-on-a-flaky-network flaky --journey skip || failed=1
# A restart whose interstitial fails to show: the second press starts the house over.
ads_file failing-interstitial '{"fail_displays": 1}'
play restart-past-a-failed-ad failing-interstitial --journey restart-again || failed=1
# The ads are drawn, and so can be tapped, in a window only: one without a display.
windowed() {
  if SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/$1" \
      --journey "$1" >"$work/$1.out" 2>"$work/$1.err"; then
    echo "played $1"
  else
    echo "FAILED $1:"
    grep -E '^(error|warning):' "$work/$1.err" | tail -n 5 | sed 's/^/    /'
    return 1
  fi
}
ads_file skip-tapping-the-ad '{"rewarded_seconds": 1}'
ads_file interstitial-tapping-the-ad '{"interstitial_seconds": 1}'
windowed skip-tapping-the-ad &
windowed interstitial-tapping-the-ad || failed=1
wait $! || failed=1
# The content check of the same executable walks every scene's set-up (its faults are content's,
# not this run's: they are printed, not counted as a failed run).
echo "--validate: $("$game" --validate 2>/dev/null | tail -n 1)"

echo
echo "The bot and the journeys (reports in $build/bot.json and $build/all.json):"
report "$build/all.json"
python3 tools/coverage_report.py "$build/all.json"
exit "$failed"
