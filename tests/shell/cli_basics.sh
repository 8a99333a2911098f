#!/usr/bin/env bash
# caliprog-cli answers --help and --version, and refuses what it does not know.
set -u
cli="$BIN/caliprog-cli"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$cli" --help) || fail "--help exited $?"
grep -q '^Usage: caliprog-cli COMMAND' <<<"$out" || fail "--help text: $out"

out=$("$cli" --version) || fail "--version exited $?"
[ "$out" = "caliprog-cli 2.5.3" ] || fail "--version printed '$out'"

"$cli" no-such-command 2>/dev/null; rc=$?
[ $rc -eq 2 ] || fail "unknown command exited $rc"

"$cli" 2>/dev/null; rc=$?
[ $rc -eq 2 ] || fail "no command exited $rc"
echo "cli basics: ok"
