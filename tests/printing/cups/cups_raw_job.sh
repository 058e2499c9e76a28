#!/bin/bash
# A raw job end to end: a private CUPS scheduler on its own socket and
# folders, a raw queue on the socket backend pointing at a listener of ours on
# 127.0.0.1, a job sent through our printer layer, and the bytes the listener
# received compared with what was sent. Exit 77 (skip) when cupsd is missing.
set -u
TOOL=$1
source "$(dirname "$0")/../../support/private_cups.sh"
mkdir -p "$T/program" "$T/listener"
# An installed program: no database beside it, its data in the per-user
# folder (where "rorizer.txt" goes).
export LOCALAPPDATA="$T/appdata"
DATA="$LOCALAPPDATA/Bravon/DUVADIZ UDU/data"
mkdir -p "$DATA"

"$TOOL" listen "$T/listener" & CHILD_PIDS=$!
wait_for 10 test -s "$T/listener/port" || fail "listener did not start"
PORT=$(cat "$T/listener/port")

start_cups

# The queue of the test sits between two others in the printer list; the
# first one is never enabled, so a job sent to the wrong position stays there.
"$LPADMIN" -p AAA_Laser -v "socket://127.0.0.1:9" 2>/dev/null || fail "lpadmin AAA_Laser"
"$LPADMIN" -p DUVADIZ_Matricni -E -v "socket://127.0.0.1:$PORT" 2>/dev/null || fail "lpadmin DUVADIZ_Matricni"
"$LPADMIN" -p ZZZ_Drugi -v "socket://127.0.0.1:9" 2>/dev/null || fail "lpadmin ZZZ_Drugi"

# 1. A dot-matrix job through PrintMatrixLayoutA: the printer gets exactly
#    the bytes of "rorizer.txt" (in the data folder, none beside the
#    program) without its final CR LF.
"$TOOL" print DUVADIZ_Matricni "$T/program/" || fail "print"
wait_for 20 test -f "$T/listener/job-1" || fail "job 1 did not reach the printer"
[ -e "$T/program/rorizer.txt" ] && fail "rorizer.txt written beside the program"
head -c -2 "$DATA/rorizer.txt" > "$T/expected-1"
[ "$(tail -c 2 "$DATA/rorizer.txt" | od -An -tx1 | tr -d ' \n')" = 0d0a ] || fail "rorizer.txt does not end in CR LF"
cmp "$T/expected-1" "$T/listener/job-1" || fail "job 1 bytes differ"

# 2. Every byte value once, as one raw job: nothing is filtered or converted.
for i in $(seq 0 255); do printf "\\$(printf %03o "$i")"; done > "$T/expected-2"
[ "$(stat -c %s "$T/expected-2")" = 256 ] || fail "test data"
"$TOOL" raw DUVADIZ_Matricni "$T/expected-2" || fail "raw"
wait_for 20 test -f "$T/listener/job-2" || fail "job 2 did not reach the printer"
cmp "$T/expected-2" "$T/listener/job-2" || fail "job 2 bytes differ"

# 3. Three orders, two copies: six jobs, each order twice in a row, and
#    "rorizer.txt" holds the last one.
mkdir -p "$T/orders"
"$TOOL" orders DUVADIZ_Matricni "$T/orders/" || fail "orders"
wait_for 30 test -f "$T/listener/job-8" || fail "six order jobs did not reach the printer"
for n in 3 5 7; do
  cmp "$T/listener/job-$n" "$T/listener/job-$((n + 1))" || fail "copies $n and $((n + 1)) differ"
done
cmp -s "$T/listener/job-3" "$T/listener/job-5" && fail "orders 1 and 2 printed the same"
grep -q "Platilac 1" "$T/listener/job-3" || fail "job 3 is not order 1"
grep -q "Platilac 3" "$T/listener/job-7" || fail "job 7 is not order 3"
head -c -2 "$T/orders/rorizer.txt" | cmp - "$T/listener/job-8" || fail "rorizer.txt is not the last job"
sleep 1
[ -f "$T/listener/job-9" ] && fail "more than six order jobs"

echo "PASS: raw jobs reached the CUPS queue byte for byte"
exit 0
