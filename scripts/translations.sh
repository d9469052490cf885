#!/usr/bin/env bash
# Brings res/translations/tessera_*.ts up to date with the texts in the sources: new texts
# are added unfinished, texts no longer in the sources are dropped. Translate the new ones
# (Qt Linguist, or by hand: each <message>'s <translation>), then build as usual.
#   scripts/translations.sh            every language
#   scripts/translations.sh fr         also starts res/translations/tessera_fr.ts
set -euo pipefail
cd "$(dirname "$0")/.."

lupdate=$(command -v lupdate || true)
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || { echo "lupdate not found (Debian: qt6-l10n-tools)" >&2; exit 1; }

shopt -s nullglob
files=(res/translations/tessera_*.ts)
for language in "$@"; do
  files+=("res/translations/tessera_${language}.ts")
done
# Sources only: no build trees, no tests.
"$lupdate" -silent -locations none -no-obsolete -extensions cpp,h \
  app browser frame platform res runtime skin -ts "${files[@]}"
