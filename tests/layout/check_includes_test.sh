#!/usr/bin/env bash
# The layout check finds each kind of include that breaks the layout in a
# small tree (a room reached that may not be, a name not from the root, a
# block out of order, a second block), and passes a tree that keeps to it.
set -uo pipefail
check=$1
tree=$(mktemp -d "${TMPDIR:-/tmp}/layout.XXXXXX")
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{laserjet,deskjet,hpgl,viewer,print,platform}
touch "$tree"/deskjet/pen_table.h "$tree"/hpgl/hpgl.h "$tree"/hpgl/interpreter.h \
  "$tree"/print/band_bitmap.h "$tree"/platform/files.h
printf '#include "hpgl/hpgl.h"\n#include "print/band_bitmap.h"\n' >"$tree"/laserjet/good.cpp
printf '#include "hpgl/interpreter.h"\n#include "platform/files.h"\n' >"$tree"/hpgl/good.cpp
# A file's own header leads its block, or stands first on its own.
printf '#include "print/band_bitmap.h"\n#include "platform/files.h"\n' >"$tree"/print/band_bitmap.cpp
printf '#include "hpgl/hpgl.h"\n\n#include <string>\n\n#include "platform/files.h"\n' >"$tree"/viewer/good.cpp
if ! out=$("$check" "$tree"); then
  echo "a tree keeping to the layout was refused: $out"
  exit 1
fi
printf '#include "deskjet/pen_table.h"\n' >"$tree"/laserjet/a.cpp
printf '#include "hpgl/interpreter.h"\n#include "mirtan.h"\n' >"$tree"/viewer/b.cpp
printf '#include "print/band_bitmap.h"\n' >"$tree"/platform/c.cpp
printf '#include "platform/files.h"\n#include "hpgl/hpgl.h"\n' >"$tree"/print/d.cpp
printf '#include "hpgl/hpgl.h"\n#include "platform/files.h"\n\n#include <string>\n\n#include "print/band_bitmap.h"\n' \
  >"$tree"/print/e.cpp
out=$("$check" "$tree")
status=$?
expected='laserjet/a.cpp: may not include "deskjet/pen_table.h"
platform/c.cpp: may not include "print/band_bitmap.h"
print/d.cpp: "hpgl/hpgl.h" out of order after "platform/files.h"
print/e.cpp: project includes in more than one block
viewer/b.cpp: "mirtan.h" is not a path from the repository root
viewer/b.cpp: may not include "hpgl/interpreter.h"'
if [[ $status -ne 1 || "$(grep -v 'break the layout' <<<"$out" | sort)" != "$expected" ]]; then
  printf 'status %s, found:\n%s\n' "$status" "$out"
  exit 1
fi
