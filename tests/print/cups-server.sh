#!/bin/sh
# Runs a command beside a CUPS server of its own: cupsd on a socket, configuration, spool,
# cache, state and log folders in a new temporary folder (never the machine's /etc/cups or
# port 631), with two queues that write each job to a file there:
#   TavimoPDF     the cups-filters "Generic PDF Printer" driver: the job reaches the device
#                 as PDF, with its text, as a PDF printer's would
#   TavimoCupsPdf the CUPS-PDF driver (printer-driver-cups-pdf): the job reaches the device
#                 as the PostScript that the cups-pdf backend would turn into its PDF
#   TavimoCupsPdfBackend  the CUPS-PDF driver with its own backend (cups-pdf:/), as Debian
#                 sets it up: the backend runs Ghostscript and writes the PDF into a folder
# The backend reads its configuration only from /etc/cups/cups-pdf.conf, so the script runs
# in a private mount namespace of its own (unshare -m), where a configuration of its own is
# bound over that file; the machine's file and its queues are never touched.
# The command gets CUPS_SERVER (the socket), TAVIMO_CUPS_PDF and TAVIMO_CUPS_PS (the files the
# first two queues write) and TAVIMO_CUPS_PDF_OUT (the folder the backend writes) in its
# environment. The server is stopped when the command ends.
# Usage: cups-server.sh command [arguments]
set -u
if [ -z "${TAVIMO_CUPS_NAMESPACE:-}" ]; then
    TAVIMO_CUPS_NAMESPACE=1 exec unshare -m --propagation private sh "$0" "$@"
    echo "FAIL: unshare -m could not start a private mount namespace" >&2
    exit 1
fi
root=$(mktemp -d /tmp/tavimo-cups-XXXXXX) || exit 1
# cupsd runs its filters as the user lp: the folders must be open to it.
chmod 755 "$root"
cupsd_pid=
stop() {
    if [ -n "$cupsd_pid" ]; then
        kill "$cupsd_pid" 2>/dev/null
        tries=50
        while kill -0 "$cupsd_pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
            sleep 0.1
            tries=$((tries - 1))
        done
        kill -9 "$cupsd_pid" 2>/dev/null
    fi
    rm -rf "$root"
}
trap stop EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$root/log/error_log" ] && tail -n 40 "$root/log/error_log" >&2
    exit 1
}

mkdir -p "$root/conf" "$root/spool/tmp" "$root/cache" "$root/state" "$root/log" "$root/out" \
    "$root/cups-pdf/out" "$root/cups-pdf/spool"
chmod 777 "$root/out" "$root/cups-pdf/out"
# The cups-pdf backend's configuration: its PDFs, spool and log in the test's folder. Bound
# over the machine's file in this namespace only; the backend runs as root and reads it there.
cat >"$root/cups-pdf/cups-pdf.conf" <<CONF
Out $root/cups-pdf/out
AnonDirName $root/cups-pdf/out
Spool $root/cups-pdf/spool
Log $root/log
LogType 3
Grp root
UserUMask 0022
CONF
[ -f /etc/cups/cups-pdf.conf ] || fail "no /etc/cups/cups-pdf.conf (printer-driver-cups-pdf)"
mount --bind "$root/cups-pdf/cups-pdf.conf" /etc/cups/cups-pdf.conf ||
    fail "the cups-pdf configuration could not be bound in the private namespace"
cat >"$root/conf/cups-files.conf" <<CONF
ServerRoot $root/conf
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
SystemGroup root
FileDevice Yes
Printcap $root/printcap
CONF
cat >"$root/conf/cupsd.conf" <<CONF
Listen $root/cups.sock
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

cupsd -f -c "$root/conf/cupsd.conf" -s "$root/conf/cups-files.conf" >"$root/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER="$root/cups.sock"
tries=100
until lpstat -r >/dev/null 2>&1; do
    kill -0 "$cupsd_pid" 2>/dev/null || fail "cupsd did not start: $(cat "$root/log/cupsd.out")"
    [ "$tries" -gt 0 ] || fail "cupsd does not answer on $CUPS_SERVER"
    sleep 0.1
    tries=$((tries - 1))
done

export TAVIMO_CUPS_PDF="$root/out/job.pdf"
export TAVIMO_CUPS_PS="$root/out/job.ps"
export TAVIMO_CUPS_PDF_OUT="$root/cups-pdf/out"
# An administration request right after the start may still be refused: each is tried
# again, for up to 5 s.
admin() {
    tries=50
    until lpadmin "$@" >"$root/log/lpadmin.out" 2>&1; do
        [ "$tries" -gt 0 ] || fail "lpadmin $*: $(cat "$root/log/lpadmin.out")"
        sleep 0.1
        tries=$((tries - 1))
    done
}
admin -p TavimoPDF -E -v "file:$TAVIMO_CUPS_PDF" -m lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd
admin -p TavimoCupsPdf -E -v "file:$TAVIMO_CUPS_PS" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
admin -p TavimoCupsPdfBackend -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
admin -d TavimoPDF
lpstat -p TavimoPDF >/dev/null 2>&1 || fail "no queue TavimoPDF"
lpstat -p TavimoCupsPdf >/dev/null 2>&1 || fail "no queue TavimoCupsPdf"
lpstat -p TavimoCupsPdfBackend >/dev/null 2>&1 || fail "no queue TavimoCupsPdfBackend"

"$@"
rc=$?
exit "$rc"
