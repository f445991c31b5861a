#!/bin/sh
# Runs a test program as an ordinary user, for tests of folders the user cannot write: root
# writes into read-only folders all the same, so as root the program runs as nobody, in a
# home and runtime folder of its own. Anyone else runs it as themselves.
#
#   run_unprivileged.sh PROGRAM [ARGUMENTS...]
set -eu
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
home=$(mktemp -d)
chmod 0700 "$home"
chown nobody "$home"
status=0
setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
    env HOME="$home" XDG_RUNTIME_DIR="$home" XDG_CONFIG_HOME="$home/.config" "$@" || status=$?
rm -rf "$home"
exit "$status"
