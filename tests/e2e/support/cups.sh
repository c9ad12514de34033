# Print queues for the end-to-end scripts: the CUPS scheduler (the running
# one, else one of our own that stop_cups stops by its PID) and cups-pdf
# queues that write each printed job as a PDF into a folder.
#
# Needs root and a fail() of the caller (which may run with set -e); sets
# CUPSD_PID (our own scheduler)
# and PREVIOUS_DEFAULT (the running scheduler's default queue, put back by
# stop_cups).

CUPS_PDF_PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
CUPSD_PID=""
PREVIOUS_DEFAULT=""

cups_pdf_installed() { [ -f "$CUPS_PDF_PPD" ] && [ -x /usr/lib/cups/backend/cups-pdf ]; }

scheduler_running() { timeout 5 lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

start_cups() {
  if scheduler_running; then
    PREVIOUS_DEFAULT=$(timeout 5 lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')
    return 0
  fi
  cupsd -f </dev/null >/dev/null 2>&1 &
  CUPSD_PID=$!
  for _ in $(seq 1 100); do
    scheduler_running && return 0
    kill -0 "$CUPSD_PID" 2>/dev/null || fail "cupsd ended at start"
    sleep 0.1
  done
  fail "cupsd did not start within 10 s"
}

# add_pdf_queue QUEUE FOLDER: a queue whose jobs land in FOLDER as PDFs.
add_pdf_queue() {
  local queue=$1 out=$2
  printf 'Out %s\nAnonDirName %s\nUserUMask 0022\nAnonUMask 0022\nLabel 2\n' "$out" "$out" \
    >"/etc/cups/cups-pdf-$queue.conf"
  timeout 30 lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$CUPS_PDF_PPD" \
    -o pdftops-renderer-default=pdftocairo || fail "lpadmin could not add $queue"
}

remove_pdf_queue() {
  timeout 10 lpadmin -x "$1" >/dev/null 2>&1 || true
  rm -f "/etc/cups/cups-pdf-$1.conf"
}

# printed_pdf QUEUE FOLDER: waits for the newest job of QUEUE to complete
# and sets PRINTED to its PDF in FOLDER; fails when there is none.
PRINTED=""
printed_pdf() {
  local queue=$1 out=$2 job
  PRINTED=""
  job=$(timeout 10 lpstat -W all -o "$queue" | awk '{print $1}' | sed 's/.*-//' | sort -n | tail -1)
  [ -n "$job" ] || fail "no job on $queue"
  for _ in $(seq 1 600); do
    [ -z "$(timeout 5 lpstat -W not-completed -o "$queue" 2>/dev/null)" ] && break
    sleep 0.1
  done
  [ -z "$(timeout 5 lpstat -W not-completed -o "$queue" 2>/dev/null)" ] || fail "job $job did not complete"
  for _ in $(seq 1 100); do
    PRINTED=$(ls "$out"/*-job_"$job".pdf 2>/dev/null | head -1)
    [ -n "$PRINTED" ] && return 0
    sleep 0.1
  done
  fail "no PDF of job $job in $out"
}

stop_cups() {
  if [ -n "$PREVIOUS_DEFAULT" ] && [ -z "$CUPSD_PID" ]; then
    timeout 10 lpadmin -d "$PREVIOUS_DEFAULT" >/dev/null 2>&1 || true
  fi
  if [ -n "$CUPSD_PID" ]; then
    kill -TERM "$CUPSD_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$CUPSD_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$CUPSD_PID" 2>/dev/null || true
    wait "$CUPSD_PID" 2>/dev/null || true
    CUPSD_PID=""
  fi
}
