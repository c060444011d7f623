#!/usr/bin/env bash
# Installs what is missing, builds the program into build/ and makes its
# Debian package, zeva_VERSION_ARCH.deb, in the top folder of the sources.
# Install it with: sudo apt install ./zeva_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# What goes into the package; cpack packs what the build made.
cmake --build build -j"$(nproc)" --target zeva zeva-setup zeva-solve zeva_packaging_files zeva_sample_data
rm -rf build/package
cpack --config build/CPackConfig.cmake -G DEB -B build/package
for deb in build/package/zeva_*.deb; do
  cp "$deb" "$root/"
  echo "package: $root/$(basename "$deb")"
done
