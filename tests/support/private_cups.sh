# A private CUPS scheduler for the printing tests, sourced by their scripts:
# its own socket, folders and configuration under a temporary folder $T, so
# the system's printers and /etc stay untouched. Exit 77 (skip) when cupsd is
# missing.
#
#   source private_cups.sh
#   start_cups              # cupsd up on $T/cups.sock, CUPS_SERVER set
#   add_pdf_queue NAME SIZE # a PDF queue (cups-pdf), paper A4 or Letter
#   newest_pdf, pdf_count   # the PDF files cups-pdf wrote
#
# Children started by the test go into CHILD_PIDS; cleanup ends them.

CUPSD=$(command -v cupsd || echo /usr/sbin/cupsd)
[ -x "$CUPSD" ] || { echo "cupsd not installed: skipped"; exit 77; }
LPADMIN=$(command -v lpadmin || echo /usr/sbin/lpadmin)

T=$(mktemp -d /tmp/duvadiz-cups-XXXXXX)
chmod 755 "$T"  # the backend runs as the spool user and reads the spool
CUPSD_PID= CHILD_PIDS=
cleanup() {
  for pid in $CUPSD_PID $CHILD_PIDS; do
    kill "$pid" 2>/dev/null
  done
  for pid in $CUPSD_PID $CHILD_PIDS; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$T"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*"
  [ -f "$T/log/error_log" ] && tail -n 30 "$T/log/error_log"
  for log in "$T"/cups-pdf/log/*; do [ -f "$log" ] && tail -n 20 "$log"; done
  exit 1
}

# wait_for <seconds> <test...>
wait_for() {
  local n=$(( $1 * 10 )); shift
  for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
  return 1
}

scheduler_up() { lpstat -r 2>/dev/null | grep -q "is running"; }

if [ "$(id -u)" = 0 ]; then RUN_USER=lp; RUN_GROUP=lp; else RUN_USER=$(id -un); RUN_GROUP=$(id -gn); fi
mkdir -p "$T/etc/ppd" "$T/spool/tmp" "$T/cache" "$T/run" "$T/log" "$T/home" "$T/serverbin/backend"

# The scheduler's programs: the system's, with a backend folder of our own
# so that a private cups-pdf can sit in it.
for d in /usr/lib/cups/*; do
  [ "$(basename "$d")" = backend ] || ln -s "$d" "$T/serverbin/"
done
for b in /usr/lib/cups/backend/*; do
  [ "$(basename "$b")" = cups-pdf ] || ln -s "$b" "$T/serverbin/backend/"
done

start_cups() {
  cat > "$T/cups-files.conf" <<CONF
ServerRoot $T/etc
RequestRoot $T/spool
TempDir $T/spool/tmp
CacheDir $T/cache
StateDir $T/run
ServerBin $T/serverbin
DataDir /usr/share/cups
ErrorLog $T/log/error_log
AccessLog $T/log/access_log
PageLog $T/log/page_log
User $RUN_USER
Group $RUN_GROUP
SystemGroup root
FileDevice No
CONF
  cat > "$T/cupsd.conf" <<CONF
LogLevel warn
Listen $T/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
  cp "$T/cupsd.conf" "$T/etc/cupsd.conf"
  export HOME="$T/home" CUPS_SERVER="$T/cups.sock"
  "$CUPSD" -f -c "$T/cupsd.conf" -s "$T/cups-files.conf" & CUPSD_PID=$!
  wait_for 20 scheduler_up || fail "cupsd did not start"
}

# cups-pdf reads only /etc/cups/cups-pdf.conf, a folder compiled into it. Our
# copy of the backend has that folder replaced by "." and is started from
# $T/cups-pdf, where its configuration puts every file under $T.
setup_cups_pdf() {
  [ -f "$T/serverbin/backend/cups-pdf" ] && return 0
  local system=/usr/lib/cups/backend/cups-pdf
  [ -f "$system" ] || fail "cups-pdf not installed (package printer-driver-cups-pdf)"
  mkdir -p "$T/cups-pdf/out" "$T/cups-pdf/spool" "$T/cups-pdf/log"
  chmod 1777 "$T/cups-pdf/spool"
  python3 - "$system" "$T/cups-pdf/cups-pdf.bin" <<'PY' || fail "cups-pdf: its configuration folder was not found"
import sys
data = open(sys.argv[1], "rb").read()
old = b"\0/etc/cups\0"
if data.count(old) != 1:
    sys.exit(1)
new = b"\0." + b"\0" * (len(old) - 2)
open(sys.argv[2], "wb").write(data.replace(old, new))
PY
  chmod 700 "$T/cups-pdf/cups-pdf.bin"
  cat > "$T/cups-pdf/cups-pdf.conf" <<CONF
Out $T/cups-pdf/out
AnonDirName $T/cups-pdf/out
Spool $T/cups-pdf/spool
Log $T/cups-pdf/log
Grp root
UserUMask 0022
LogType 1
CONF
  # The scheduler runs a backend as root only when no one else may run it.
  cat > "$T/serverbin/backend/cups-pdf" <<SH
#!/bin/sh
cd "$T/cups-pdf" || exit 1
exec "$T/cups-pdf/cups-pdf.bin" "\$@"
SH
  chmod 700 "$T/serverbin/backend/cups-pdf"
}

# add_pdf_queue <name> <A4|Letter>. The job reaches cups-pdf as PostScript;
# made by pdftocairo its fonts keep their letters, so the PDF's text can be
# read back.
add_pdf_queue() {
  setup_cups_pdf
  "$LPADMIN" -p "$1" -E -v "cups-pdf:/" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
    -o PageSize="$2" -o pdftops-renderer-default=pdftocairo 2>/dev/null || fail "lpadmin $1"
}

# All jobs of the scheduler done.
jobs_done() { [ -z "$(lpstat -o 2>/dev/null)" ]; }

# newest_pdf: the last file cups-pdf wrote; pdf_count: how many it holds.
newest_pdf() { ls -t "$T"/cups-pdf/out/*.pdf 2>/dev/null | head -n 1; }
pdf_count() { ls "$T"/cups-pdf/out/*.pdf 2>/dev/null | wc -l; }
# pdfs_at_least <n>: for wait_for.
pdfs_at_least() { [ "$(pdf_count)" -ge "$1" ]; }
