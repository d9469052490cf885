#!/usr/bin/env bash
# Brings res/translations/tessera_*.ts up to date with the texts in the sources: new texts
# are added unfinished, texts no longer in the sources are dropped. Translate the new ones
# (Qt Linguist, or by hand: each <message>'s <translation>), then build as usual.
#   scripts/translations.sh            every language
#   scripts/translations.sh fr         also starts res/translations/tessera_fr.ts
#   scripts/translations.sh --check    changes nothing; fails, naming the files, where
#                                      lupdate would add or drop a text
set -euo pipefail
cd "$(dirname "$0")/.."

lupdate=$(command -v lupdate || true)
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || { echo "lupdate not found (Debian: qt6-l10n-tools)" >&2; exit 1; }

check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi

shopt -s nullglob
files=(res/translations/tessera_*.ts)
for language in "$@"; do
  files+=("res/translations/tessera_${language}.ts")
done

# Sources only: no build trees, no tests. -I . lets lupdate follow the sources' includes
# ("platform/DownloadBar.h"), so that it knows the classes their definitions belong to.
update() {
  "$lupdate" -silent -locations none -no-obsolete -extensions cpp,h -I . \
    app browser frame platform res runtime skin -ts "$@"
}

if ! $check; then
  update "${files[@]}"
  exit 0
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
copies=()
for file in "${files[@]}"; do
  cp "$file" "$scratch/"
  copies+=("$scratch/$(basename "$file")")
done
update "${copies[@]}"
stale=0
for file in "${files[@]}"; do
  if ! diff -u "$file" "$scratch/$(basename "$file")"; then
    echo "$file: not up to date with the sources' texts (run scripts/translations.sh)" >&2
    stale=1
  fi
done
exit $stale
