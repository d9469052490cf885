#!/usr/bin/env bash
# Removes the files that the last `make install` listed in its manifest, then the folders
# of the client's own that it leaves empty.
set -euo pipefail
manifest=${1:-build/installed_files.txt}
if [ ! -f "$manifest" ]; then
  echo "uninstall: no $manifest (nothing installed from this build)" >&2
  exit 1
fi
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "removed $file"
  fi
done <"$manifest"
# share/tessera/ and share/doc/tessera/ are the client's own; shared folders stay.
grep -oE '^.*/share/(doc/)?tessera/' "$manifest" | sort -u | while IFS= read -r root; do
  if [ -d "$root" ]; then find "$root" -depth -type d -empty -delete; fi
done
