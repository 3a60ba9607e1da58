#!/usr/bin/env bash
# Checks the installation of a built tree: a staged install (DESTDIR, prefix /usr) holds
# exactly the files listed in packaging/installed-files.txt, its desktop entry and
# AppStream metainfo validate, the commands run from bin, and the Debian package builds
# and holds the same files.
# Usage: scripts/check_install.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:?usage: scripts/check_install.sh BUILD_DIR}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
expected=packaging/installed-files.txt

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
(cd "$stage" && find . ! -type d | sed 's|^\.||' | LC_ALL=C sort) > "$work/staged.txt"
if ! diff -u "$expected" "$work/staged.txt"; then
  echo "check_install: the staged install differs from $expected (- expected, + installed)" >&2
  exit 1
fi
for command in scanutil errview aclgrant scanctl; do
  [ -x "$stage/usr/bin/$command" ] || { echo "check_install: /usr/bin/$command does not lead to a program" >&2; exit 1; }
done

desktop-file-validate "$stage"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
# Files and links, without the folders: the path is the 6th field ("./usr/bin/x -> target").
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | LC_ALL=C sort > "$work/packaged.txt"
if ! diff -u "$expected" "$work/packaged.txt"; then
  echo "check_install: $(basename "$deb") differs from $expected (- expected, + packaged)" >&2
  exit 1
fi
echo "check_install: $(wc -l < "$expected") files staged and packaged in $(basename "$deb"); entry and metainfo valid"
