#!/usr/bin/env bash
# Writes the scripted console dialog that makes a printing program print one
# plot file, unchanged and absolutely placed, as PCL into OUTPUT, and then end
# its run. Pipe it into the program's standard input:
#   tools/print-answers.sh trindlex PLOT OUTPUT | build/deskjet/trindlex
#   tools/print-answers.sh strelkos PLOT OUTPUT | build/laserjet/strelkos
#   tools/print-answers.sh strelko  PLOT OUTPUT | build/laserjet/strelko
# OUTPUT may be a file, a device, or "|command" to print through a pipe.
# Options (before the program name):
#   --thickness N   line thickness for every pen (default: 3 for the
#                   LaserJet programs; trindlex takes its default 4 and K)
#   --pens N        pen answers trindlex gets (default: counted in PLOT)
#
# The dialog, one answer a line:
#   "1" file on the page, PLOT, "n" no change of placement,
#   trindlex only: "n" no preview (the LaserJet programs started without /v
#   ask no preview question),
#   "y" PCL output, "n" no HP-GL output, OUTPUT, "a" absolute placement,
#   trindlex: for every used pen two Enter keys (thickness 4, colour K), or
#   with --thickness the digit and one Enter;
#   strelkos, strelko: 8 lines of thickness,
#   "0" no more files.
#
# trindlex asks only for the pens the plot selects, read as single keys. The
# pens are counted here from the plot's SP instructions as the program counts
# them (pen p > 0 is pen ((p - 1) mod 20) + 1); an SP inside a label may be
# counted too, which is harmless: surplus Enter keys are line ends before the
# next number, which the count question skips.
set -euo pipefail

thickness=
pens=
while [[ $# -gt 0 && "$1" == --* ]]; do
  case "$1" in
    --thickness) thickness=$2; shift 2 ;;
    --pens) pens=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if [[ $# -ne 3 ]]; then
  echo "usage: $0 [--thickness N] [--pens N] trindlex|strelkos|strelko PLOT OUTPUT" >&2
  exit 2
fi
program=$1 plot=$2 output=$3

# Distinct pens 1..20 that the plot's SP instructions select.
count_used_pens() {
  LC_ALL=C grep -aoiE 'sp[ ,]*[+-]?[0-9]+' "$1" | LC_ALL=C grep -oE '[+-]?[0-9]+$' |
    awk '{ p = int($1); if (p > 0) used[(p - 1) % 20 + 1] = 1 } END { n = 0; for (p in used) n++; print n }'
}

printf '%s\n' 1 "$plot" n
case "$program" in
  trindlex)
    [[ -n "$pens" ]] || pens=$(count_used_pens "$plot")
    printf '%s\n' n y n "$output" a
    for ((pen = 0; pen < pens; pen++)); do
      # A digit key is the thickness (no Enter after it), Enter the default 4;
      # then Enter for the default colour K.
      if [[ -n "$thickness" ]]; then printf '%s\n' "$thickness"; else printf '\n\n'; fi
    done
    ;;
  strelkos | strelko)
    printf '%s\n' y n "$output" a
    for ((pen = 1; pen <= 8; pen++)); do printf '%s\n' "${thickness:-3}"; done
    ;;
  *) echo "unknown program $program (trindlex, strelkos or strelko)" >&2; exit 2 ;;
esac
printf '0\n'
