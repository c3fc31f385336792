#!/usr/bin/env bash
# The Debian package, in three steps over one work folder:
#   package_test.sh build     CPACK_CONFIG WORK   make the .deb with cpack
#   package_test.sh contents  CPACK_CONFIG WORK   its files, dependencies, desktop entry
#   package_test.sh installed CPACK_CONFIG WORK   unpack it into a scratch root and run
#                                                 the programs from their installed paths
# Every failure says what was expected and shows what was found.
set -euo pipefail
step=$1
config=$2
work=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

the_deb() {
  local debs=("$work"/out/vantelsor_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one vantelsor_*.deb in $work/out, found: ${debs[*]}"
  echo "${debs[0]}"
}

build_package() {
  rm -rf "$work"
  mkdir -p "$work/out"
  cpack --config "$config" -B "$work/out" || fail "cpack failed"
  the_deb >/dev/null
}

check_contents() {
  local deb listing depends
  deb=$(the_deb)
  listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for path in ./usr/bin/vantelsor ./usr/bin/vantelsor-sim ./usr/bin/vantelsorctl \
    ./usr/share/applications/vantelsor.desktop \
    ./usr/share/icons/hicolor/64x64/apps/vantelsor.png \
    ./usr/share/man/man1/vantelsor.1.gz ./usr/share/man/man1/vantelsor-sim.1.gz \
    ./usr/share/man/man1/vantelsorctl.1.gz; do
    grep -qxF "$path" <<<"$listing" || fail "the package lacks $path; it holds:"$'\n'"$listing"
  done

  # Declared from what the programs link: Qt, FFmpeg, Nettle, libpng, the C++ runtime.
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libqt6widgets6 libqt6gui6 libqt6core6 libavcodec libavformat libavutil libnettle libpng16 \
    libstdc++6 libc6; do
    grep -qE "(^|, )${lib//+/\\+}[^,]*(,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
  done

  local root="$work/contents"
  rm -rf "$root"
  dpkg-deb -x "$deb" "$root"
  desktop-file-validate "$root/usr/share/applications/vantelsor.desktop" ||
    fail "the desktop entry is not valid"
  # The pages come from each program's own --help.
  zcat "$root/usr/share/man/man1/vantelsor.1.gz" | grep -q -- 'settings' ||
    fail "vantelsor.1 does not describe --settings"
  zcat "$root/usr/share/man/man1/vantelsor-sim.1.gz" | grep -q -- 'listen' ||
    fail "vantelsor-sim.1 does not describe --listen"
  zcat "$root/usr/share/man/man1/vantelsorctl.1.gz" | grep -qi -- 'usage\|vantelsorctl' ||
    fail "vantelsorctl.1 is empty"
}

run_installed() {
  local deb root out
  deb=$(the_deb)
  root="$work/root"
  rm -rf "$root"
  dpkg-deb -x "$deb" "$root"
  # No display: the client must answer --version from the command line alone.
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/vantelsor" --version) ||
    fail "vantelsor --version failed: $out"
  grep -qxE 'vantelsor [0-9]+\.[0-9]+\.[0-9]+' <<<"$out" || fail "vantelsor --version printed: $out"
  out=$(env -u DISPLAY "$root/usr/bin/vantelsor" --help) || fail "vantelsor --help failed: $out"
  grep -q -- '--demo' <<<"$out" || fail "vantelsor --help lacks --demo: $out"
  out=$("$root/usr/bin/vantelsorctl" --help) || fail "vantelsorctl --help failed: $out"
  grep -q '^usage: vantelsorctl' <<<"$out" || fail "vantelsorctl --help printed: $out"
  echo "installed programs run from $root/usr/bin"
}

case "$step" in
  build) build_package ;;
  contents) check_contents ;;
  installed) run_installed ;;
  *) fail "unknown step $step" ;;
esac
