#!/usr/bin/env bash
# install_layout.sh BUILD_DIR VERSION
# Installs BUILD_DIR with prefix /usr into a temporary DESTDIR, checks the layout, validates the
# desktop entry and the AppStream file, scores the installed demo sample with the installed
# zemtal2-cli, and starts the installed zemtal2 offscreen on a fresh data folder, checking that
# seeding took the installed demo content.
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
app_pid=
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr > "$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
usr=$root/usr
share=$usr/share

for f in bin/zemtal2 bin/zemtal2-cli \
         share/zemtal2/inventory/demo/items.csv share/zemtal2/inventory/demo/item_key.csv \
         share/zemtal2/inventory/demo/br_tables.csv share/zemtal2/inventory/demo/disclosure_br.csv \
         share/zemtal2/inventory/demo/interpretation.csv share/zemtal2/inventory/demo/DEMO \
         share/zemtal2/inventory/demo/sample-client.json \
         share/applications/org.zemtal2.zemtal2.desktop share/metainfo/org.zemtal2.zemtal2.metainfo.xml \
         share/icons/hicolor/scalable/apps/zemtal2.svg share/icons/hicolor/48x48/apps/zemtal2.png \
         share/icons/hicolor/256x256/apps/zemtal2.png \
         share/man/man1/zemtal2-cli.1.gz share/man/man1/zemtal2.1.gz \
         share/doc/zemtal2/copyright share/doc/zemtal2/changelog.gz; do
  [ -s "$usr/$f" ] || fail "not installed: $f"
done
[ -x "$usr/bin/zemtal2" ] && [ -x "$usr/bin/zemtal2-cli" ] || fail "programs not executable"
[ ! -e "$share/zemtal2/inventory/demo/generate.py" ] || fail "the generator script is not content"

# Each PNG has the size its folder names.
for size in 16 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/zemtal2.png
  dims=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$png")
  [ "$dims" = "$size $size" ] || fail "$png is $dims"
done

command -v desktop-file-validate > /dev/null || fail "desktop-file-validate is missing (scripts/setup.sh installs desktop-file-utils)"
desktop-file-validate "$share/applications/org.zemtal2.zemtal2.desktop" || fail "desktop-file-validate"
command -v appstreamcli > /dev/null || fail "appstreamcli is missing (scripts/setup.sh installs appstream)"
appstreamcli validate --no-net --explain "$share/metainfo/org.zemtal2.zemtal2.metainfo.xml" || fail "appstreamcli validate"
grep -q "version=\"$version\"" "$share/metainfo/org.zemtal2.zemtal2.metainfo.xml" || fail "metainfo release is not $version"
zcat "$share/man/man1/zemtal2-cli.1.gz" | grep -q "^\.TH ZEMTAL2-CLI 1" || fail "man page header"
if command -v man > /dev/null; then
  MANWIDTH=80 man -l "$share/man/man1/zemtal2-cli.1.gz" 2>&1 > /dev/null | grep -v '^$' && fail "man page warnings" || true
fi

# The installed command-line scorer on the installed demo inventory.
demo=$share/zemtal2/inventory/demo
out=$("$usr/bin/zemtal2-cli" score --inventory "$demo" "$demo/sample-client.json") || fail "zemtal2-cli score"
echo "$out" | python3 -c 'import json,sys; r=json.load(sys.stdin); assert r["verdict"] in ("valid","invalid-low","invalid-high"), r["verdict"]; assert r["fields"]["BRNN(0)"] != "", "no final row"' \
  || fail "zemtal2-cli score output: $out"

# --version and --help of the installed application.
"$usr/bin/zemtal2" --version | grep -qx "ZEMTAL-II $version" || fail "zemtal2 --version: $("$usr/bin/zemtal2" --version)"
"$usr/bin/zemtal2" --help | grep -q -- "--data-dir <DIR>" || fail "zemtal2 --help does not name --data-dir"

# The installed application on a fresh data folder. A marker put into the installed demo folder
# only must reach the data folder's inventory: seeding took the installed content, not the
# source tree's.
touch "$demo/installed-copy-marker"
data=$work/fresh-data
env -u ZEMTAL2_DEMO_DIR -u ZEMTAL2_DATA_DIR HOME="$work/home" XDG_RUNTIME_DIR="$work/run" \
  "$usr/bin/zemtal2" --data-dir "$data" > "$work/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 1 100); do
  [ -f "$data/inventory/installed-copy-marker" ] && [ -f "$data/DBZEMTAL2.mdb" ] && [ -f "$data/skin/skin.txt" ] && break
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "zemtal2 ended at start"; }
  sleep 0.2
done
[ -f "$data/inventory/installed-copy-marker" ] || { cat "$work/app.log"; fail "seeding did not take the installed demo content"; }
[ -f "$data/DBZEMTAL2.mdb" ] || fail "no main database seeded"
python3 - "$data/zemdd.adz" "$data/DBZEMTAL2.mdb" <<'PY' || fail "seeded databases"
import sqlite3, sys
main = sqlite3.connect(sys.argv[2])
n = main.execute("SELECT COUNT(*) FROM QUS").fetchone()[0]
assert n == 175, f"QUS holds {n} items"
PY
sleep 1
kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "zemtal2 did not keep running"; }
echo "install layout: ok"
