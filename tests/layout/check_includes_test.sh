#!/usr/bin/env bash
# The layout check finds each kind of include that breaks the layout in a
# small tree, and passes a tree that keeps to it.
set -uo pipefail
check=$1
tree=$(mktemp -d "${TMPDIR:-/tmp}/layout.XXXXXX")
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{laserjet,deskjet,hpgl,viewer,print,platform}
touch "$tree"/deskjet/pen_table.h "$tree"/hpgl/hpgl.h "$tree"/hpgl/interpreter.h \
  "$tree"/print/band_bitmap.h "$tree"/platform/files.h
printf '#include "print/band_bitmap.h"\n#include "hpgl/hpgl.h"\n' >"$tree"/laserjet/good.cpp
printf '#include "hpgl/interpreter.h"\n#include "platform/files.h"\n' >"$tree"/hpgl/good.cpp
if ! out=$("$check" "$tree"); then
  echo "a tree keeping to the layout was refused: $out"
  exit 1
fi
printf '#include "deskjet/pen_table.h"\n' >"$tree"/laserjet/a.cpp
printf '#include "hpgl/interpreter.h"\n#include "mirtan.h"\n' >"$tree"/viewer/b.cpp
printf '#include "print/band_bitmap.h"\n' >"$tree"/platform/c.cpp
out=$("$check" "$tree")
status=$?
expected='laserjet/a.cpp: may not include "deskjet/pen_table.h"
platform/c.cpp: may not include "print/band_bitmap.h"
viewer/b.cpp: "mirtan.h" is not a path from the repository root
viewer/b.cpp: may not include "hpgl/interpreter.h"'
if [[ $status -ne 1 || "$(grep -v 'break the layout' <<<"$out" | sort)" != "$expected" ]]; then
  printf 'status %s, found:\n%s\n' "$status" "$out"
  exit 1
fi
