#!/bin/sh
# The small disk of the Windows full-disk test under Wine: a file system of 1 MiB of its own,
# mounted on the host (as root) where the test sees it through Wine's Z: drive. Without root
# the folder stays a plain one, which the test finds too large to fill and skips.
#   small_disk.sh mount|unmount FOLDER
set -eu
mkdir -p "$2"
case "$1" in
mount)
    if [ "$(id -u)" -eq 0 ] && ! mountpoint -q "$2"; then
        mount -t tmpfs -o size=1048576,mode=0700 tmpfs "$2" || true
    fi
    ;;
unmount)
    if mountpoint -q "$2"; then umount "$2"; fi
    ;;
esac
