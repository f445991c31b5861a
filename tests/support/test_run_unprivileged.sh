#!/bin/sh
# run_unprivileged.sh runs a program that lies in a folder only root can enter, as the test
# programs do in a checkout in root's home or in a folder from mktemp -d. Only root runs a
# program as another user, so anyone else skips this.
set -eu
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: only root runs the test programs as another user"
    exit 77
fi
wrapper=$(cd "$(dirname "$0")" && pwd)/run_unprivileged.sh
private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
chmod 0700 "$private"
cp "$(command -v id)" "$private/id"
user=$("$wrapper" "$private/id" -un)
[ "$user" = nobody ] || {
    echo "FAIL: the program in a 0700 folder ran as '$user', not as nobody" >&2
    exit 1
}
echo "a program in a 0700 folder ran as nobody: ok"
