#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for a bounded time.
# Usage: tools/fuzz.sh [seconds per target, default 60] [target...]
# Targets: scene scene_play animator pointer_recording (default: all). The build and the
# growing corpora live in $HS_FUZZ_BUILD (default build/fuzz); crashing inputs go to its
# artifacts/ folder.
# Exits non-zero when a target finds a crash, a hang or runs out of memory.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz.sh: seconds per target must be a whole number >= 1, got '$seconds'" >&2
  exit 2
fi
shift || true
targets=("$@")
((${#targets[@]})) || targets=(scene scene_play animator pointer_recording)
for t in "${targets[@]}"; do
  case "$t" in scene|scene_play|animator|pointer_recording) ;; *)
    echo "fuzz.sh: unknown target '$t' (scene, scene_play, animator, pointer_recording)" >&2
    exit 2 ;;
  esac
done

build="${HS_FUZZ_BUILD:-$repo/build/fuzz}"
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# Dictionaries: the file formats' keys plus every registered class, field and method name, so
# that mutations reach real components and callbacks.
registered() {
  grep -rhoE "$1" engine game --include='*.cpp' | sed -E 's/.*"([^"]+)"$/"\1"/' | sort -u
}
dict="$build/dict"
# Values that often break readers: nulls, extremes, empty containers.
json_tokens='"null"
"true"
"false"
"0"
"-1"
"2147483648"
"-2147483649"
"1e38"
"1e39"
"1e308"
"-0.0"
"[]"
"{}"
"\"\""'
mkdir -p "$dict"
{
  printf '"%s"\n' objects id name tag layer active transform position rotation scale components \
    children type enabled fields ref component asset prefab overrides target method argument \
    '\x0a#file\x0a' 'fuzz/1.json' 'fuzz/2.json' 'fuzz/3.json' 'prefabs/' 'events/'
  printf '%s\n' "$json_tokens"
  registered 'HS_DEFINE\([A-Za-z_:]+, *"[^"]+"'
  registered '\.(Field|Method)\("[^"]+"'
} >"$dict/scene.dict"
cp "$dict/scene.dict" "$dict/scene_play.dict"
{
  printf '"%s"\n' name type default parameters layers weight mask defaultState states clip speed \
    loop hooks fields transitions anyState to duration exitTime canTransitionToSelf conditions \
    parameter mode threshold if ifNot greater less equals notEqual float int bool trigger \
    length curves path property interpolation linear smooth constant keys events time function \
    localPosition localEulerAngles localScale activeSelf .x .y .z '\x0a#file\x0a' 1.json 2.json
  printf '%s\n' "$json_tokens"
  registered 'HS_DEFINE\([A-Za-z_:]+, *"[^"]+"'
} >"$dict/animator.dict"
printf '"%s"\n' 'houseshatter-pointer 2' 'screen ' 'headless ' 'store ' 'check ' 'end ' \
  '# frame pressed x y dt' ' 0 ' ' 1 ' '\x0d\x0a' '-0' 'e38' 'e-45' 'inf' 'nan' \
  '0.016666668' 'ffffffffffffffff' '9223372036854775807' >"$dict/pointer_recording.dict"

# Seeds: the hand-made corpus plus the real content files of each kind.
seeds_of() {
  case "$1" in
    scene|scene_play) echo "fuzz/corpus/scene assets/scenes assets/prefabs assets/events assets/data tests/engine/assets/data" ;;
    animator) echo "fuzz/corpus/animator assets/animation" ;;
    pointer_recording) echo "fuzz/corpus/pointer_recording" ;;
  esac
}

failed=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  artifacts="$build/artifacts/$t/"
  mkdir -p "$corpus" "$artifacts"
  seeds=()
  for d in $(seeds_of "$t") "fuzz/regressions/${t%_play}"; do [ -d "$d" ] && seeds+=("$d"); done
  echo "== fuzz_$t for ${seconds}s"
  if ! "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -dict="$dict/$t.dict" -artifact_prefix="$artifacts" -print_final_stats=1 \
      "$corpus" "${seeds[@]}" 2>"$build/$t.log"; then
    failed+=("$t")
    tail -n 60 "$build/$t.log" >&2
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/$t.log" || true
done

if ((${#failed[@]})); then
  echo "fuzz.sh: ${failed[*]} failed; the inputs are in $build/artifacts/" >&2
  exit 1
fi
