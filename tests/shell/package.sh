#!/usr/bin/env bash
# The Debian package cpack makes of this build: its files and their modes,
# stripped programs, its documents and control fields, and lintian's verdict
# when lintian is installed.
set -u
for tool in cpack dpkg-deb dpkg-shlibdeps readelf; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
build=$(cd "$BIN/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The tags lintian gives this package that are kept, each for the reason the
# README's Installing section states; any other error, warning or
# information fails the test.
accepted_tags=(
  binary-has-unneeded-section
  hardening-no-bindnow
  hardening-no-fortify-functions
  package-contains-documentation-outside-usr-share-doc
  spelling-error-in-binary
  arch-dep-package-has-big-usr-share
)

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work") >"$work/cpack.log" 2>&1 \
  || fail "cpack: $(tail "$work/cpack.log")"
version=$("$BIN/caliprog-cli" --version | cut -d' ' -f2)
deb="$work/velkor-caliprog_${version}_$(dpkg --print-architecture).deb"
[ -s "$deb" ] || fail "no $(basename "$deb"): $(ls "$work")"

# Files and modes: root's, programs 0755, everything else 0644, folders 0755.
dpkg-deb -c "$deb" >"$work/contents" || fail "dpkg-deb -c failed"
for f in usr/bin/caliprog usr/bin/caliprog-cli usr/bin/caliper-sim \
         usr/share/man/man1/caliprog.1.gz usr/share/man/man1/caliprog-cli.1.gz usr/share/man/man1/caliper-sim.1.gz \
         usr/share/bash-completion/completions/caliprog-cli usr/share/bash-completion/completions/caliper-sim \
         usr/share/doc/velkor-caliprog/copyright usr/share/doc/velkor-caliprog/changelog.gz \
         usr/share/applications/caliprog.desktop usr/share/caliprog/cubic.val; do
  grep -q " \./$f\$" "$work/contents" || fail "the package has no /$f"
done
awk '$2 != "root/root" { print }' "$work/contents" | grep . && fail "files not owned by root"
awk '$1 ~ /^-/ && $NF ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { print }
     $1 ~ /^-/ && $NF !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" { print }
     $1 ~ /^d/ && $1 != "drwxr-xr-x" { print }' "$work/contents" | grep . && fail "files with other modes"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
for b in caliprog caliprog-cli caliper-sim; do
  readelf -S "$work/root/usr/bin/$b" | grep -Eq '\.(debug_info|symtab)' && fail "$b is not stripped"
done
doc="$work/root/usr/share/doc/velkor-caliprog"
head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "the copyright file is not machine-readable"
grep -q '^License: Expat' "$doc/copyright" || fail "the copyright file names no Expat licence"
zcat "$doc/changelog.gz" | head -n 1 | grep -q "^velkor-caliprog ($version) " \
  || fail "the changelog does not start with $version: $(zcat "$doc/changelog.gz" | head -n 1)"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
# xdg-utils and a PDF viewer open the manuals, Qt's translations its dialogs.
for wanted in 'xdg-utils' 'evince |' 'qt6-translations-l10n'; do
  field Recommends | grep -qF "$wanted" || fail "Recommends lacks '$wanted': $(field Recommends)"
done
field Depends | grep -q 'libqt6core6' || fail "Depends: $(field Depends)"
summary=$(field Description | head -n 1)
[ ${#summary} -lt 80 ] || fail "the synopsis is ${#summary} characters long"
field Description | awk 'length > 80 { exit 1 }' || fail "description lines over 80 characters"

if command -v lintian >/dev/null; then
  suppressed=$(IFS=,; echo "${accepted_tags[*]}")
  lintian --display-info --fail-on error,warning,info --suppress-tags "$suppressed" "$deb" >"$work/lintian.log" 2>&1 \
    || fail "lintian: $(cat "$work/lintian.log")"
else
  echo "lintian is not installed: its check is left out"
fi
echo "package: ok"
