#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any of
# them is missing. Usage: tools/install-packages.sh [programs|build|test|all]
#   programs  compiler, CMake, SDL2, libchafa, libedit, cairo, libpng, and METAFONT
#             for the demo's converter output
#   build  programs' packages less METAFONT, with GoogleTest and Google Benchmark
#   test   build + X server and screenshot tools for the window tests,
#          xterm for the terminal picture test,
#          clang with libFuzzer, METAFONT for the converter's output,
#          CUPS for printing through a queue, gnuplot and hp2xx for the
#          comparison with another HP-GL to PCL converter, poppler, rsvg and
#          Ghostscript for reading hpgl-convert's pictures, debootstrap and
#          man page checkers for the installed tree and the Debian package
# Runs apt-get update once, and only when something has to be installed.
set -euo pipefail

PROGRAM_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libchafa-dev libedit-dev libcairo2-dev libpng-dev zlib1g-dev libdeflate-dev)
BUILD_PACKAGES=("${PROGRAM_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev)
WINDOW_TEST_PACKAGES=(xvfb xdotool imagemagick x11-utils xterm)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# METAFONT (mf, gftype) with its plain base (plain.mf, mf.base built on
# install), for checking zenkett's .MF output.
METAFONT_PACKAGES=(texlive-binaries texlive-base)
# A private CUPS server (cupsd, lpadmin, lp, lpstat) with a raw queue that
# writes into a file, for printing the PCL stream through "|lp ...".
CUPS_PACKAGES=(cups cups-daemon cups-client cups-bsd)
# gnuplot writes large real-world plots; hp2xx is timed against our printers
# (tools/compare-hp2xx.sh); time gives /usr/bin/time -v.
COMPARE_PACKAGES=(gnuplot-nox hp2xx time)
# hpgl-convert's pictures read back: PDF (pdfinfo, pdftoppm, pdftotext),
# SVG (rsvg-convert) and EPS (Ghostscript).
PICTURE_TEST_PACKAGES=(poppler-utils librsvg2-bin ghostscript)
# The installed tree and the Debian package (tools/package-test.sh):
# dpkg-shlibdeps for the package's dependencies, debootstrap for a clean
# Debian 12 root, man page checkers, the loader of bash completions, and
# Debian's package checker.
PACKAGE_TEST_PACKAGES=(dpkg-dev debootstrap groff-base mandoc bash-completion lintian)

case "${1:-all}" in
  programs) wanted=("${PROGRAM_PACKAGES[@]}" "${METAFONT_PACKAGES[@]}") ;;
  build) wanted=("${BUILD_PACKAGES[@]}") ;;
  test | all) wanted=("${BUILD_PACKAGES[@]}" "${WINDOW_TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" "${METAFONT_PACKAGES[@]}"
    "${CUPS_PACKAGES[@]}" "${COMPARE_PACKAGES[@]}" "${PICTURE_TEST_PACKAGES[@]}" "${PACKAGE_TEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 [programs|build|test|all]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  as_root=(env DEBIAN_FRONTEND=noninteractive)
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them as root: apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
