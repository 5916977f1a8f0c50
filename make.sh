#!/usr/bin/env bash
# Pagewatch's one entry point.
#   ./make.sh run [ARGS...]   install what is missing, build, run the program
#   ./make.sh test            install what is missing, build with sanitizers, run every test
#   ./make.sh bench           install what is missing, build optimised, run the benchmarks
#   ./make.sh build           build the program only
#   ./make.sh package         build the Debian package (build/package/pagewatch_<version>_amd64.deb)
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
jobs=$(nproc)

# Configures build/PRESET from CMakePresets.json (more cmake args may follow).
configure() { # preset, cmake args...
  cmake --preset "$@" >/dev/null
}

# Runs a command with a private Xvfb as its display when there is none.
with_display() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; return; fi
  local d; d=$(mktemp -d)
  "$top/tests/support/xvfb-fixture" start "$d/x" plain >/dev/null
  local rc=0
  DISPLAY=$(cat "$d/x/display") XAUTHORITY="$d/x/auth" "$@" || rc=$?
  "$top/tests/support/xvfb-fixture" stop "$d/x"
  rm -rf "$d"
  return $rc
}

# A Release build for /usr with Debian's hardening flags, and its .deb.
package() {
  local flags
  flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)
  (
    eval "$flags"
    # CMake takes CFLAGS, CXXFLAGS and LDFLAGS, but not CPPFLAGS
    export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"
    configure package
  )
  cmake --build build/package -j "$jobs"
  rm -f build/package/pagewatch_*.deb
  (cd build/package && cpack -G DEB >/dev/null)
  ls "$top"/build/package/pagewatch_*.deb
}

cmd=${1:-run}
[ $# -gt 0 ] && shift
case $cmd in
run|build)
  bash scripts/install-deps.sh
  configure release
  cmake --build build/release -j "$jobs"
  [ "$cmd" = build ] && exit 0
  if [ ! -x build/release/bin/pagewatch ]; then
    echo "The libraries are built (build/release); the pagewatch program is not there yet."
    exit 0
  fi
  # against the sample status server unless the user names a server
  launch=(tools/sample-server/run build/release/bin/pagewatch)
  for a in "$@"; do
    case $a in -url=*) launch=(build/release/bin/pagewatch) ;; esac
  done
  if [ -n "${DISPLAY:-}" ]; then exec "${launch[@]}" "$@"; fi
  echo "No DISPLAY: running pagewatch on a private Xvfb."
  with_display tools/demo-shot "${launch[@]}" "$@"
  ;;
package)
  bash scripts/install-deps.sh
  package
  ;;
test)
  bash scripts/install-deps.sh
  # the install and package tests take this build and its .deb
  package
  export PAGEWATCH_PACKAGE_BUILD_DIR=$top/build/package
  configure test
  # the benchmarks are built here too (not run), so that they keep building
  cmake --build build/test -j "$jobs"
  ctest --preset test -j "$jobs"
  if [ -f fuzz/CMakeLists.txt ] && [ -n "$(ls fuzz/*.cpp 2>/dev/null)" ]; then
    configure fuzz
    cmake --build build/fuzz -j "$jobs"
    ctest --preset fuzz -j "$jobs"
  fi
  ;;
bench)
  bash scripts/install-deps.sh
  configure bench
  cmake --build build/bench -j "$jobs"
  for b in build/bench/bench/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    if [[ $(basename "$b") == bench_net_* ]]; then
      with_display unshare -n bash -c 'ip link set lo up; exec "$@"' run "$b" "$@"
    else
      with_display "$b" "$@"
    fi
  done
  ;;
*) echo "usage: $0 run|test|bench|build|package" >&2; exit 2 ;;
esac
