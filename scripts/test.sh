#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test headless: the plain
# suite (with the fuzz corpora and regression cases replayed) and the installation
# check, then the same suite under the address and undefined-behaviour sanitizers.
# Usage: scripts/test.sh [plain|address|thread]   (one suite only; sanitizer builds go
# to build-<name>)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

suite() {
  local sanitize="$1" build="build${1:+-$1}" start=$SECONDS
  cmake -S . -B "$build" -G Ninja -DSANITIZE="$sanitize" >/dev/null
  cmake --build "$build"
  (
    if [ "$sanitize" = address ]; then
      export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp"
      export UBSAN_OPTIONS="print_stacktrace=1"
    fi
    ctest --test-dir "$build" --output-on-failure -j2 --timeout 600
  )
  # The installation and the package, once, from the plain build.
  if [ -z "$sanitize" ]; then scripts/check_install.sh "$build"; fi
  echo "test.sh: ${sanitize:-plain} suite built and passed in $((SECONDS - start)) s"
}

case "${1:-all}" in
  all)
    suite ""
    suite address
    ;;
  plain) suite "" ;;
  address | thread) suite "$1" ;;
  *) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 64 ;;
esac
