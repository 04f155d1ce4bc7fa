#!/bin/sh
# on_display.sh XVFB_RUN COMMAND [ARG...]: runs COMMAND on a virtual display and exits with
# COMMAND's own status. xvfb-run exits 5 when it cannot remove its temporary folder after the
# command has finished, which happens on a loaded machine and says nothing of the command;
# when COMMAND never ran (the display did not start), xvfb-run's status stands.
xvfb_run=$1
shift
status_file=$(mktemp) || exit 1
"$xvfb_run" -a -s "-screen 0 1280x1024x24" sh -c '"$@"; s=$?; echo $s > "$0"; exit $s' "$status_file" "$@"
xvfb_status=$?
status=$(cat "$status_file")
rm -f "$status_file"
if [ -n "$status" ]; then
    [ "$xvfb_status" = "$status" ] || echo "on_display.sh: xvfb-run exited $xvfb_status after the command's $status" >&2
    exit "$status"
fi
exit "$xvfb_status"
