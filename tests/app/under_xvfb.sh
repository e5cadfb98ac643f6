#!/usr/bin/env bash
# Runs a command under an X server of its own: under_xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGS...].
# The server chooses a free display itself and reports it (-displayfd), so runs started at the same
# moment never meet on one display; xvfb-run -a guesses a free number from lock files, and two runs
# starting together can pick the same one, the second then talking to the first's server.
# Exit status: the command's, or 125 when the server does not start.
set -u
screen="$1"
shift
work="$(mktemp -d)"
server=""
finish() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/server.log" &
server=$!
# The number is written with its newline once the server accepts clients.
for _ in $(seq 1 600); do
  [ "$(wc -l <"$work/display")" -ge 1 ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "under_xvfb.sh: Xvfb did not start:" >&2
    cat "$work/server.log" >&2
    exit 125
  fi
  sleep 0.05
done
display="$(head -n 1 "$work/display")"
if [ -z "$display" ]; then
  echo "under_xvfb.sh: Xvfb gave no display within 30 s" >&2
  exit 125
fi
DISPLAY=":$display" "$@"
status=$?
exit "$status"
