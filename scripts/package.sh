#!/usr/bin/env bash
# Builds the Debian package (build-deb/kvelar_<version>_<arch>.deb) with Debian's hardening flags and
# checks it with lintian. Install it with: sudo apt install ./build-deb/kvelar_*.deb
#
#   scripts/package.sh [build-dir]     KVELAR_JOBS sets the number of build jobs (default: all cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-deb}
# Every hardening feature Debian offers (bindnow on top of the defaults).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
jobs=${KVELAR_JOBS:-$(nproc 2>/dev/null || echo 2)}
"$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DKVELAR_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"$jobs"
rm -f "$build"/kvelar_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/kvelar_*.deb)
echo "package: $deb"
# The tags lintian may still give are explained in the README ("Install").
lintian --info --display-info "$deb" || true
