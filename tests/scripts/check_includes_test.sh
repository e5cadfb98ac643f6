#!/usr/bin/env bash
# The include check on copies of the tree: it passes on the tree as it is, and fails, naming the file,
# on a game file that reaches Box2D, the runtime's wiring or the JSON library, however the include is
# spaced and whether it is direct or through another header.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fresh_copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts"
  cp -r "$repo/src" "$repo/app" "$work/tree/"
  cp "$repo/scripts/check-includes" "$work/tree/scripts/"
}

expect() {  # expect pass|fail NAME [TEXT the failure must name]
  local want="$1" name="$2" text="${3:-}" got=pass
  bash "$work/tree/scripts/check-includes" "$work/tree" >"$work/out" 2>&1 || got=fail
  if [ "$got" != "$want" ] || { [ -n "$text" ] && ! grep -qF "$text" "$work/out"; }; then
    echo "FAILED: $name: expected $want${text:+ naming $text}, got $got:"
    cat "$work/out"
    failures=$((failures + 1))
  fi
}

fresh_copy
expect pass "the tree as it is"

fresh_copy
printf '#  include  <box2d/box2d.h>\n' >>"$work/tree/src/level/pipes.h"
expect fail "Box2D with odd spacing" "src/level/pipes.h:"

fresh_copy
printf '  #\tinclude"platform/core/runtime.h"\n' >>"$work/tree/src/flow/saybon.cpp"
expect fail "the wiring header" "src/flow/saybon.cpp:"

fresh_copy
printf '#pragma once\n#include <nlohmann/json.hpp>\n' >"$work/tree/src/platform/core/leak.h"
printf '#include "platform/core/leak.h"\n' >>"$work/tree/src/player/player.h"
expect fail "the JSON library through a runtime header" "src/player/player.h reads"

[ "$failures" = 0 ] && echo "check_includes_test: all cases as expected"
exit "$failures"
