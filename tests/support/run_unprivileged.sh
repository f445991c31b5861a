#!/bin/sh
# Runs a test program as an ordinary user, for tests of folders the user cannot write: root
# writes into read-only folders all the same, so as root the program runs as nobody, in a
# home and runtime folder of its own. Anyone else runs it as themselves.
#
#   run_unprivileged.sh PROGRAM [ARGUMENTS...]
#
# The checkout may lie where only root can enter (root's home, a 0700 folder from mktemp -d),
# so nobody runs a copy of the program from a folder it can reach, and starts there rather
# than in the build folder. The test programs need nothing of the checkout beside them.
set -eu
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
home=$(mktemp -d)
programs=$(mktemp -d)
trap 'rm -rf "$home" "$programs"' EXIT
chmod 0700 "$home"
chown nobody "$home"
chmod 0755 "$programs"
program="$programs/$(basename "$1")"
cp "$1" "$program"
chmod 0755 "$program"
shift
status=0
cd "$home"
setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
    env HOME="$home" XDG_RUNTIME_DIR="$home" XDG_CONFIG_HOME="$home/.config" "$program" "$@" ||
    status=$?
exit "$status"
