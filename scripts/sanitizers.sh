#!/usr/bin/env bash
# Builds the whole suite a second time with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, in build-sanitizers/, the fuzz targets
# with it) and runs it offscreen through CTest; any report fails the test that
# printed it, and the run. Arguments go to ctest (e.g. -R tst_Money).
# At the end every failed test is named with the first report it printed.
#
# Firebird's client library and engine leak at exit; the leak suppressions
# (scripts/sanitizers/lsan.supp) name only their frames.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
DIR=build-sanitizers
JOBS=${SCOLARO_JOBS:-$(nproc)}
./scripts/install-deps.sh || exit 1
if [ ! -f $DIR/build.ninja ]; then
  # -O1: the usual level for the sanitizers, quicker to build than -O2.
  CC=clang CXX=clang++ cmake -S . -B $DIR -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DSCOLARO_FUZZ=ON -DSCOLARO_BENCH=OFF || exit 1
fi
cmake --build $DIR -j "$JOBS" || { echo "The sanitizer build failed"; exit 1; }
source scripts/sanitizers/options.sh
(cd $DIR && ctest --output-on-failure -j "$JOBS" --output-junit sanitizers.xml "$@")
status=$?
python3 scripts/sanitizers/resume.py $DIR/sanitizers.xml
exit $status
