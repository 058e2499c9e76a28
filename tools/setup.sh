#!/usr/bin/env bash
# Shared by run.sh and test.sh: install what is missing, then configure and build.
# With DUVADIZ_SANITIZE=1 the build is made by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer in its own folder (build-asan), without benchmarks,
# together with the fuzz targets.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitize="${DUVADIZ_SANITIZE:-0}"
if [[ "$sanitize" == 1 ]]; then
  build="${DUVADIZ_BUILD_DIR:-$here/build-asan}"
else
  build="${DUVADIZ_BUILD_DIR:-$here/build}"
fi
jobs="${DUVADIZ_JOBS:-$(nproc)}"

install_missing() {
  local missing=()
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done < "$here/tools/debian-packages.txt"
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

configure_and_build() {
  local werror="${DUVADIZ_WERROR:-ON}"
  if [[ "$sanitize" == 1 ]]; then
    local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DDUVADIZ_WERROR="$werror" -DDUVADIZ_BUILD_BENCH=OFF -DDUVADIZ_FUZZ=ON \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
      -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
  else
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUVADIZ_WERROR="$werror"
  fi
  cmake --build "$build" --parallel "$jobs"
}

install_missing
configure_and_build
