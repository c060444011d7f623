#!/usr/bin/env bash
# Installs what is missing, builds the program into build-deb/ with Debian's
# build flags (dpkg-buildflags: hardening, fortified functions, immediate
# binding) and makes its Debian package, zeva_VERSION_ARCH.deb, in the top
# folder of the sources, in place of the packages an earlier run put there
# (each commit gives a version of its own: 2.0+gitDATE.TIME.HASH-1). Install it
# with: sudo apt install ./zeva_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh

# Debian's flags with every hardening feature, given to CMake at every
# configure so that the build folder always follows them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEVA_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
# What goes into the package; cpack packs what the build made.
cmake --build build-deb -j"$(nproc)" --target zeva zeva-setup zeva-solve zeva-library zeva-lpsolvers zeva_packaging_files zeva_sample_data
rm -rf build-deb/package
cpack --config build-deb/CPackConfig.cmake -G DEB -B build-deb/package
# One package in the top folder, so that ./zeva_*.deb names it alone.
for old in "$root"/zeva_*.deb; do
  [ -f "$old" ] || continue
  echo "removed the earlier package $(basename "$old")"
  rm -f "$old"
done
for deb in build-deb/package/zeva_*.deb; do
  cp "$deb" "$root/"
  echo "package: $root/$(basename "$deb")"
done
