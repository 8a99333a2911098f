#!/usr/bin/env bash
# The manual pages render without warnings and name every command and option
# the programs print in their help; bash completion offers them, the ports,
# the language bases and file names where each belongs.
set -u
command -v groff >/dev/null || { echo "SKIP: groff is not installed"; exit 77; }
build=$(cd "$BIN/.." && pwd)
man1="$build/share/man/man1"
cli="$BIN/caliprog-cli"
sim="$BIN/caliper-sim"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export XDG_CONFIG_HOME="$work/config"

# A page as plain text, one paragraph a line, so that no name is broken.
render() {
  zcat "$man1/$1.1.gz" | groff -man -Tascii -P-cbou -rLL=2000n 2>/dev/null
}
for page in caliprog caliprog-cli caliper-sim; do
  [ -s "$man1/$page.1.gz" ] || fail "no manual page $page.1.gz"
  warnings=$(zcat "$man1/$page.1.gz" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
  render "$page" >"$work/$page.txt"
  grep -q "^NAME" "$work/$page.txt" || fail "$page.1 renders without a NAME section"
  grep -q "Velkor Caliprog [0-9]" "$work/$page.txt" || fail "$page.1 names no version"
done
grep -rqi calliper "$work"/*.txt && fail "a manual page spells caliper with two l's"

# The commands a help lists, on lines "caliprog-cli NAME ..." ("help" on a
# usage line), and the options in the Options part of a command's help.
listed() { sed -n "s/^ *caliprog-cli ${1-}\([a-z][a-z-]*\).*/\1/p" | sort -u; }
options_of() {
  "$cli" "$@" --help | sed -n '/^Options:/,/^$/p' | grep -o -- '--[a-z][a-z-]*' | sort -u
}
commands=$("$cli" --help | listed) || fail "caliprog-cli --help exited $?"
[ -n "$commands" ] || fail "no commands in caliprog-cli --help"
source "$SRC/packaging/bash-completion/caliper-sim"  # brings caliprog-cli's too

# Completes the words given, the last being the one completed; the
# completions, one a line.
complete_words() {
  local f
  f=$(complete -p "${1##*/}" | sed 's/.*-F \([^ ]*\) .*/\1/')
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  "$f"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

# The page's sections as text: COMMANDS holds a line per command with its
# options, OPTIONS a line that starts with each option.
section() { sed -n "/^$2\$/,/^[A-Z]/p" "$work/$1.txt"; }
section caliprog-cli COMMANDS >"$work/commands.txt"
section caliprog-cli OPTIONS >"$work/options.txt"
described() { grep -Eq -- "^ +(-h, )?$3\b" "$1" || fail "$2 does not describe $3"; }

offered=$(complete_words "$cli" "")
for c in $commands; do
  grep -qx "$c" <<<"$offered" || fail "completion does not offer the command $c"
  grep -Eq "^ +$c\b" "$work/commands.txt" || fail "caliprog-cli.1 does not describe $c"
  [ "$c" = help ] && continue
  # A group ("program") lists its commands in its help.
  variants=("$c")
  subcommands=$("$cli" "$c" --help | listed "$c ")
  if [ -n "$subcommands" ]; then
    [ "$(complete_words "$cli" "$c" "")" = "$subcommands" ] || fail "completion of $c: $(complete_words "$cli" "$c" "")"
    variants=()
    for sub in $subcommands; do variants+=("$c $sub"); done
  fi
  for v in "${variants[@]}"; do
    read -ra words <<<"$v"
    options=$(options_of "${words[@]}")
    grep -qx -- --help <<<"$options" || fail "'caliprog-cli $v --help' lists no options"
    offered_options=$(complete_words "$cli" "${words[@]}" --)
    for o in $options; do
      grep -qx -- "$o" <<<"$offered_options" || fail "completion of $v does not offer $o"
      described "$work/options.txt" caliprog-cli.1 "$o"
      # Every command takes --help, as the synopsis says.
      [ "$o" = --help ] || grep -Eq -- "^ +$v\b.*$o\b" "$work/commands.txt" || fail "caliprog-cli.1 gives no $o for $v"
    done
  done
done
offered=$(complete_words "$cli" --)
for o in --help --version; do
  grep -qx -- "$o" <<<"$offered" || fail "completion does not offer $o"
  described "$work/options.txt" caliprog-cli.1 "$o"
done
for s in "EXIT STATUS" ENVIRONMENT FILES; do
  grep -q "^$s" "$work/caliprog-cli.txt" || fail "caliprog-cli.1 has no $s section"
done

# caliper-sim: its help's options in its page and its completion.
sim_options=$("$sim" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
offered=$(complete_words "$sim" --)
for o in $sim_options; do
  described "$work/caliper-sim.txt" caliper-sim.1 "$o"
  grep -qx -- "$o" <<<"$offered" || fail "caliper-sim completion does not offer $o"
done

# Values: ports as --port takes them, the language bases, file names.
mkdir "$work/files" && touch "$work/files/stand.dat" "$work/files/table.prg" && cd "$work/files"
export CALIPROG_PORTS='ttyUSB0;COM4|\Device\Serial1|Prolific USB-to-Serial Comm Port'
bases=$(printf '%s\n' 0 1000 2000 3000 4000 5000 6000 8000 9000 | sort)
while IFS='|' read -r words expected; do
  read -ra words <<<"$words"
  [ "${words[-1]}" = '""' ] && words[-1]=
  got=$(complete_words "${words[@]}" | paste -sd' ')
  [ "$got" = "$expected" ] || fail "completing '${words[*]}': '$got', expected '$expected'"
done <<EOF
$cli program ""|check rewrite
$cli send --port ""|4 ttyUSB0 virtual
$cli receive --port = t|ttyUSB0
$cli send --language ""|$(paste -sd' ' <<<"$bases")
$cli convert --language 9|9000
$cli export --latitude ""|N S
$cli export s --geojson ""|stand.dat table.prg
$cli convert ""|stand.dat table.prg
$cli program check t|table.prg
$cli receive --xlsx = s|stand.dat
$cli inventory s --grid ""|stand.dat table.prg
$cli ports ""|
$cli receive ""|
$cli help s|send stock
$cli help program ""|check rewrite
$sim --port ""|4 ttyUSB0
$sim --program ""|stand.dat table.prg
$sim --trees ""|
EOF
echo "manual and completion: ok"
