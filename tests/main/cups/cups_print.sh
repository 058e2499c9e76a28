#!/bin/bash
# The print command end to end through a private CUPS scheduler: PDF queues
# (cups-pdf, A4 and Letter) for the plain text of the third order kind and
# the laser forms, a raw queue for dot-matrix jobs; then what was printed
# (pages, texts and their places, job bytes) and the statuses in the
# database. Exit 77 (skip) when cupsd is missing.
#   cups_print.sh <print_tool> <rawjob_tool>
set -u
TOOL=$1
RAWTOOL=$2
source "$(dirname "$0")/../../support/private_cups.sh"
mkdir -p "$T/listener"

"$RAWTOOL" listen "$T/listener" & CHILD_PIDS=$!
wait_for 10 test -s "$T/listener/port" || fail "listener did not start"
start_cups
add_pdf_queue DUVADIZ_A4 A4
add_pdf_queue DUVADIZ_Letter Letter
"$LPADMIN" -p DUVADIZ_Matricni -E -v "socket://127.0.0.1:$(cat "$T/listener/port")" 2>/dev/null ||
  fail "lpadmin DUVADIZ_Matricni"

statuses() { sqlite3 "$1/baza.db" "select group_concat(id_statusa) from (select id_statusa from nalozi order by id)"; }
# check_page <pdf> <width> <height>: one page of that size in points whose
# words all lie on it.
check_page() {
  local info
  info=$(pdfinfo "$1") || fail "pdfinfo $1"
  echo "$info" | grep -q "^Pages: *1$" || fail "$1: not one page: $(echo "$info" | grep Pages)"
  echo "$info" | grep -q "^Page size: *$2 x $3 pts" || fail "$1: page size $(echo "$info" | grep 'Page size')"
  pdftotext -bbox "$1" - | python3 -c '
import re, sys
html = sys.stdin.read()
h = float(re.search(r"<page width=\"[0-9.]+\" height=\"([0-9.]+)\"", html).group(1))
words = re.findall(r"yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)<", html)
off = [w for w in words if float(w[1]) > h or float(w[0]) < 0]
sys.exit("words off the page: %s" % [w[2] for w in off] if off else 0)' || fail "$1: text off the page"
}

# 1. The plain-text path, 3 orders x 22 lines, 2 copies: two documents, each
#    one page holding all 66 lines, on A4 and on Letter. Statuses stay.
for q in "DUVADIZ_A4 595 842" "DUVADIZ_Letter 612 792"; do
  set -- $q
  rm -f "$T"/cups-pdf/out/*.pdf
  mkdir -p "$T/text-$1"
  "$TOOL" text "$1" "$T/text-$1" 2 > "$T/text-$1/out" || fail "text print to $1: $(cat "$T/text-$1/out")"
  wait_for 60 pdfs_at_least 2 || fail "$1: two documents did not arrive"
  wait_for 20 jobs_done || fail "$1: jobs left"
  for pdf in "$T"/cups-pdf/out/*.pdf; do
    check_page "$pdf" "$2" "$3"
    text=$(pdftotext -layout "$pdf" -)
    [ "$(echo "$text" | grep -c "Beograd, 05.03.2026.")" = 3 ] || fail "$1: not three place-and-date lines: $text"
    for n in 1 2 3; do
      echo "$text" | grep -q "Platilac $n" || fail "$1: order $n missing"
      echo "$text" | grep -q "Treci red" || fail "$1: purpose line 3 missing"
    done
    [ -n "${DUVADIZ_KEEP_PDF:-}" ] && cp "$pdf" "$DUVADIZ_KEEP_PDF/text-$1.pdf"
  done
  [ "$(statuses "$T/text-$1")" = "1,1,1" ] || fail "$1: statuses changed"
  [ "$(grep -c $'\r$' "$T/text-$1/rorizer.txt")" = 66 ] || fail "$1: rorizer.txt does not hold 66 lines"
done

# 2. Dot-matrix copies outside 1..999: a warning, no job, statuses stay;
#    2 copies: six jobs, then "U banci" (status 2).
for n in 0 -2 1000; do
  mkdir -p "$T/matrix$n"
  out=$("$TOOL" matrix DUVADIZ_Matricni "$T/matrix$n" "$n") || fail "matrix $n: $out"
  [ "$out" = "MESSAGE Štampa: Broj kopija mora biti od 1 do 999. Ništa nije odštampano." ] ||
    fail "matrix $n: $out"
  [ "$(statuses "$T/matrix$n")" = "1,1,1" ] || fail "matrix $n: statuses changed"
  [ -e "$T/matrix$n/rorizer.txt" ] && fail "matrix $n: rorizer.txt written"
done
mkdir -p "$T/matrix"
sleep 1
[ -e "$T/listener/job-1" ] && fail "a job reached the printer"
out=$("$TOOL" matrix DUVADIZ_Matricni "$T/matrix" 2) || fail "matrix 2: $out"
[ "$out" = 'MESSAGE Info: Nalozi su promenili status u "U banci"' ] || fail "matrix 2: $out"
wait_for 30 test -f "$T/listener/job-6" || fail "six jobs did not reach the printer"
[ "$(statuses "$T/matrix")" = "2,2,2" ] || fail "matrix 2: statuses $(statuses "$T/matrix")"

# 3. The laser preview: page lists that name no page of the three prepared
#    pages get a warning each and print nothing; corrected to "2-3", the two
#    pages print and the statuses change.
mkdir -p "$T/laser-none" "$T/laser"
rm -f "$T"/cups-pdf/out/*.pdf
out=$("$TOOL" laser DUVADIZ_A4 "$T/laser-none" 9 abc 0) || fail "laser: $out"
[ "$(echo "$out" | grep -c "^MESSAGE Pregled štampe: Zadate stranice ne obuhvataju")" = 3 ] || fail "laser: $out"
sleep 2
[ "$(pdf_count)" = 0 ] || fail "laser: a page list with no page printed"
[ "$(statuses "$T/laser-none")" = "1,1,1" ] || fail "laser: statuses changed"
out=$("$TOOL" laser DUVADIZ_A4 "$T/laser" 9 2-3) || fail "laser: $out"
[ "$(echo "$out" | grep -c "^MESSAGE")" = 1 ] || fail "laser: $out"
wait_for 60 pdfs_at_least 1 || fail "laser: no document arrived"
wait_for 20 jobs_done || fail "laser: jobs left"
pdfinfo "$(newest_pdf)" | grep -q "^Pages: *2$" || fail "laser: not two pages"
pdftotext "$(newest_pdf)" - | grep -q "Platilac 1" && fail "laser: page 1 printed"
pdftotext "$(newest_pdf)" - | grep -q "Platilac 3" || fail "laser: page 3 missing"
[ "$(statuses "$T/laser")" = "2,2,2" ] || fail "laser: statuses $(statuses "$T/laser")"

echo "PASS: plain text, dot-matrix and laser prints through CUPS"
exit 0
