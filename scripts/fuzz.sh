#!/usr/bin/env bash
# Builds every fuzz target of tests/fuzz (clang and libFuzzer with the
# sanitizers, in build-sanitizers/) and runs each for a fixed time: the first
# argument in seconds, else $SCOLARO_FUZZ_SECONDS, else 30. Targets run side by
# side, $SCOLARO_JOBS at a time. A crash, a sanitizer report, an input taking
# over 10 s or a memory blow-up fails the run; the input is kept in
# build-sanitizers/fuzz/trouvailles/<target>/ and its report in
# build-sanitizers/fuzz/<target>.log. What the run finds is kept in
# build-sanitizers/fuzz/corpus/<target>/; the seeds of the repository are only read.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
DIR=$ROOT/build-sanitizers
SECONDS_PER_TARGET=${1:-${SCOLARO_FUZZ_SECONDS:-30}}
JOBS=${SCOLARO_JOBS:-$(nproc)}
./scripts/install-deps.sh || exit 1
if [ ! -f "$DIR/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DSCOLARO_FUZZ=ON -DSCOLARO_BENCH=OFF || exit 1
fi
cmake --build "$DIR" -j "$JOBS" --target fuzz || { echo "The fuzz build failed"; exit 1; }
source scripts/sanitizers/options.sh

# Extra seeds: the shipped templates for the template reader and the layout.
extra_seeds() {
  case "$1" in
    fuzz_ModeleRapport) echo "$ROOT/resources/reports" ;;
    fuzz_MiseEnPage) echo "$ROOT/resources/reports $ROOT/tests/fuzz/corpus/fuzz_ModeleRapport" ;;
  esac
}

run_one() {
  local name=$1 out=$DIR/fuzz
  mkdir -p "$out/corpus/$name" "$out/trouvailles/$name"
  local seeds=$ROOT/tests/fuzz/corpus/$name
  [ -d "$seeds" ] || seeds=
  # shellcheck disable=SC2046,SC2086
  "$out/$name" "$out/corpus/$name" $seeds $(extra_seeds "$name") \
    -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -artifact_prefix="$out/trouvailles/$name/" -print_final_stats=1 >"$out/$name.log" 2>&1
  local st=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$name.log" | grep -o '[0-9]*$')
  if [ $st -eq 0 ]; then
    echo "$name: ok, ${runs:-?} inputs in ${SECONDS_PER_TARGET} s"
  else
    echo "$name: FAILED (status $st) -- $(grep -m1 -E 'ERROR: |runtime error:|^(montant|date|heure|valeur|ligne|message|modèle|protection|pas de)' "$out/$name.log")"
    echo "  input: $(ls -1 "$out/trouvailles/$name" | head -1); log: $out/$name.log"
  fi
  return $st
}
export -f run_one extra_seeds
export DIR ROOT SECONDS_PER_TARGET

targets=$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
echo "Fuzzing $(echo $targets | wc -w) targets, ${SECONDS_PER_TARGET} s each, $JOBS at a time"
echo $targets | tr ' ' '\n' | xargs -P "$JOBS" -I{} bash -c 'run_one {}'
status=$?
[ $status -eq 0 ] && echo "Fuzzing: nothing found" || echo "Fuzzing: something was found (see above)"
exit $status
