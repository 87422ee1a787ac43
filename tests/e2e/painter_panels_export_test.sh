# SPDX-License-Identifier: GPL-3.0-or-later
# The volume table written from the Tables menu under a name holding a blank and a quote: the
# rows of tramb --volumes, and the editor (a stand-in xdg-open) started with that name as its
# one argument. A table that cannot be written is reported and the editor item stays greyed.
source "$(dirname "$0")/lib.sh"
e2e_init

job="$E2E_TMP/job"
mkdir -p "$job" "$E2E_TMP/bin"
"$BIN/mktin" --size 30x24 --spacing 5 --layers 4 --formats ut --break-row 12 "$job/hill" >/dev/null
opened="$E2E_TMP/opened.txt"
cat >"$E2E_TMP/bin/xdg-open" <<SCRIPT
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a" >> '$opened'; done
SCRIPT
chmod +x "$E2E_TMP/bin/xdg-open"
export PATH="$E2E_TMP/bin:$PATH"
cd "$job"

# a first run settles the settings, so the answers below meet only the export's dialogs
: >"$E2E_TMP/none.txt"
TS_DIALOG_SCRIPT="$E2E_TMP/none.txt" e2e_start first "$BIN/tramb" hill.ut1
main="$(e2e_wait_window '^Corvanis V(3\.01 - |ersion )')"
e2e_keys "$main" q
[ "$(e2e_wait_exit first)" = 0 ] || e2e_fail "the first run did not end with 0"

table="$job/my \"best\" hill.csv"
bad="$E2E_TMP/no such folder/table.csv"
printf 'file %s\nfile %s\n' "$table" "$bad" >"$E2E_TMP/answers.txt"
TS_DIALOG_SCRIPT="$E2E_TMP/answers.txt" e2e_start tramb "$BIN/tramb" hill.ut1
main="$(e2e_wait_window '^Corvanis V(3\.01 - |ersion )')"
sleep 1

# menu_item N: Tables, then the item N places below the first, by the arrow keys (a letter
# typed into the open menu would reach the program's own key table)
menu_item() {
    e2e_keys "$main" alt+t
    sleep 0.3
    for _ in $(seq "$1"); do
        xdotool key Down
        sleep 0.1
    done
    xdotool key Return
    sleep 0.5
}

# Tables, Write Volume Table; then Tables, Open Written Table
menu_item 2
[ -f "$table" ] || e2e_fail "no table written at <$table>"
menu_item 3
for _ in $(seq 50); do [ -s "$opened" ] && break; sleep 0.1; done
[ "$(cat "$opened")" = "$table" ] || e2e_fail "the editor got <$(cat "$opened" 2>/dev/null)>, not the table's name alone"

# an unwritable target: reported, and the editor item greyed (nothing more is opened)
menu_item 2
menu_item 3  # a greyed item: the menu may stay open, and the quit key below closes everything
sleep 0.5
[ "$(wc -l <"$opened")" = 1 ] || e2e_fail "the editor was started after a failed export"
grep -q "Cannot write the volume table <$bad>" "$E2E_TMP/tramb.err" || e2e_fail "the failed export was not reported"

e2e_keys "$main" q
[ "$(e2e_wait_exit tramb)" = 0 ] || e2e_fail "tramb did not end with 0"

# the same rows as the batch table (the first line names the file and the time)
"$BIN/tramb" --volumes "$E2E_TMP/batch.csv" hill.ut1
[ "$(tail -n +2 "$table")" = "$(tail -n +2 "$E2E_TMP/batch.csv")" ] || e2e_fail "the rows differ from tramb --volumes"
[ "$(wc -l <"$table")" -gt 3 ] || e2e_fail "the table holds no rows"
