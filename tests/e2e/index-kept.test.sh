# The photo index follows the catalogue: the first start reads every photo into it, a restart
# reads nothing unchanged, only a new or changed file; and after a kill -9 the index opens
# whole with what was committed, offering its photos at the next start.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
for name in a b c d e; do
  /usr/bin/convert -size 120x80 plasma: "$pictures/$name.jpg"
done
write_settings Directory1="$pictures" TimerDelay=600000 RandomImages=0

indexed() { sqlite3 "$INDEX" "SELECT count(*) FROM photo WHERE width > 0"; }

start_glimmora
wait_trace 30 indexed || fail "the catalogue was not indexed"
[ "$(trace_text indexed)" = 5 ] || fail "the first start read $(trace_text indexed) files, expected 5"
[ "$(indexed)" = 5 ] || fail "the index holds $(indexed) photos, expected 5"
exit_glimmora

# A restart reads only the new file.
/usr/bin/convert -size 100x100 plasma: "$pictures/f.jpg"
start_glimmora
wait_trace 30 indexed || fail "the restart did not index"
[ "$(trace_text indexed)" = 1 ] || fail "the restart read $(trace_text indexed) files, expected 1"

# A kill -9 leaves an index that opens whole and holds every photo committed.
kill -KILL "$GLIMMORA_PID"
wait "$GLIMMORA_PID" 2>/dev/null || true
[ "$(sqlite3 "$INDEX" 'PRAGMA integrity_check')" = ok ] || fail "the index is damaged after a kill"
[ "$(indexed)" = 6 ] || fail "after a kill the index holds $(indexed) photos, expected 6"
start_glimmora
# The index offers its photos while the folder is read.
wait_trace 30 catalogue-indexed || fail "the index offered no photos at start"
[ "$(trace_text catalogue-indexed)" = 6 ] || fail "the index offered $(trace_text catalogue-indexed) photos, expected 6"
wait_trace 30 indexed || fail "the start after a kill did not index"
[ "$(trace_text indexed)" = 0 ] || fail "the start after a kill read $(trace_text indexed) files, expected 0"
