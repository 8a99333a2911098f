#!/usr/bin/env bash
# Each core layer includes only itself and the layers below it, so the
# libraries stay free of cycles even where a header alone would not show up
# at link time.
set -u
core="$SRC/src/core"
fail=0
# Each layer and what it may include besides itself.
declare -A allowed=(
  [text]=""
  [app]="text"
  [program]="text app"
  [xlsx]="text app"
  [transfer]="text app xlsx"
  [calc]="text app xlsx transfer"
  [stand]="text app xlsx transfer calc"
  [geo]="text app transfer"
  [link]="text app transfer"
  [sim]="text app transfer link"
  [messages]="text app program xlsx transfer calc geo link"
)
for layer in "${!allowed[@]}"; do
  [ -d "$core/$layer" ] || { echo "FAIL: no layer $layer"; fail=1; continue; }
  while IFS= read -r line; do
    file=${line%%:*}
    used=$(sed -n 's/.*#include "\([a-z]*\)\/.*/\1/p' <<<"$line")
    [ -z "$used" ] || [ "$used" = "$layer" ] && continue
    [[ " ${allowed[$layer]} " == *" $used "* ]] && continue
    echo "FAIL: ${file#$core/} includes the $used layer"
    fail=1
  done < <(grep -rH '^#include "[a-z]*/' "$core/$layer" --include='*.h' --include='*.cpp' --include='*.in')
done
# Texts a person reads come from messages alone; the program keeps the GPS
# field names, which it stores in the user's language.
while IFS= read -r file; do
  case "${file#$core/}" in app/* | messages/* | program/CaliperProgram.cpp) continue ;; esac
  echo "FAIL: ${file#$core/} takes texts from app/Language.h"
  fail=1
done < <(grep -rl '#include "app/Language.h"' "$core")
# Every folder of the core is a layer above.
for dir in "$core"/*/; do
  name=$(basename "$dir")
  [ -n "${allowed[$name]+x}" ] || { echo "FAIL: $name is not a known layer"; fail=1; }
done
[ $fail -eq 0 ] && echo "core layers: ok"
exit $fail
