#!/usr/bin/env bash
# Starts the CUPS scheduler when it is not running and sets up a PDF print queue (the cups-pdf
# backend) for the printing tests: prints to the queue land as PDF files in one folder.
# Prints the two variables the tests read; use as:  eval "$(scripts/start-print-queue.sh)"
# Needs root (it configures the local printing system); does nothing where CUPS is missing.
set -euo pipefail

queue=LumensetPDF
out=/var/spool/cups-pdf-lumenset
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

if ! command -v cupsd >/dev/null || [ ! -f "$ppd" ] || [ "$(id -u)" -ne 0 ]; then
  echo "print queue: CUPS with cups-pdf is not installed, or not root; printing tests will be skipped" >&2
  exit 0
fi
mkdir -p "$out"
chmod 1777 "$out"
sed -i "s|^#\?Out .*|Out $out|" /etc/cups/cups-pdf.conf
if ! pgrep -x cupsd >/dev/null; then
  cupsd
fi
for _ in $(seq 50); do
  lpstat -r >/dev/null 2>&1 && break
  sleep 0.2
done
lpadmin -p "$queue" -v cups-pdf:/ -P "$ppd" -E 2>/dev/null
echo "export LUMENSET_TEST_PRINTER=$queue LUMENSET_TEST_PRINTER_OUT=$out"
