#!/bin/sh
# Installs what the builds and tests need on Debian 12, skipping what is
# already there.
#   tools/setup.sh          everything: the Linux build and its tests,
#                           ovrin.dll (mingw-w64, the x86 emulator, and
#                           32-bit Wine where this machine can run it) and
#                           the packages' tools (zip, man), and Chromium
#                           for the test of the --report page
#   tools/setup.sh native   only the Linux build and its tests (with tmux,
#                           the real terminal the progress bar is tested in,
#                           and Python for the check of messy records)
# Both take the Python package's needs (python/): Debian's Python 3 with its
# headers, pybind11, NumPy, pandas, pytest, jellyfish (the peer of its
# benchmark), and pip, setuptools and wheel to build and install it.
set -eu
cd "$(dirname "$0")/.."

# g++ brings the runtimes of AddressSanitizer and ThreadSanitizer (libasan8,
# libtsan2, through libgcc-12-dev); clang's are in libclang-rt-14-dev.
packages="g++ cmake make libgtest-dev libbenchmark-dev libicu-dev clang libclang-rt-14-dev valgrind tmux python3"
packages="$packages python3-dev python3-pybind11 pybind11-dev python3-numpy python3-pandas python3-pytest
  python3-jellyfish python3-pip python3-setuptools python3-wheel"
if [ "${1:-all}" != native ]; then
  packages="$packages g++-mingw-w64-i686 libunicorn-dev zip unzip man-db chromium"
  # 32-bit Wine only where the kernel runs 32-bit programs; elsewhere the
  # DLL runs in the emulator alone.
  if tools/probe_wine.sh --kernel >/dev/null; then
    packages="$packages wine wine32:i386"
  else
    echo "setup: $(tools/probe_wine.sh --kernel): 32-bit Wine left out, ovrin.dll runs in the x86 emulator" >&2
  fi
fi

need=""
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for pkg in $packages; do
  have "$pkg" || need="$need $pkg"
done
[ -z "$need" ] && exit 0

if [ "$(id -u)" != 0 ]; then
  echo "setup: missing packages:$need (run as root to install them)" >&2
  exit 1
fi
echo "setup: installing$need" >&2
case "$need" in *:i386*) dpkg --add-architecture i386 ;; esac
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends $need >/dev/null
