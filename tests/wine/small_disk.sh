#!/bin/sh
# Mounts (or unmounts) a 64 KB filesystem for the full-disk test: small_disk.sh mount|umount DIR.
# Mounting needs root rights; without them the test finds no "mounted" marker and skips, so this
# script never fails.
action=$1
dir=$2
case $action in
mount)
    mkdir -p "$dir"
    umount "$dir" 2>/dev/null
    if mount -t tmpfs -o size=64k qxsmalldisk "$dir" 2>/dev/null; then
        touch "$dir/mounted"
        echo "mounted a 64 KB filesystem at $dir"
    else
        echo "could not mount a small filesystem at $dir; the full-disk test will skip"
    fi
    ;;
umount)
    umount "$dir" 2>/dev/null
    rmdir "$dir" 2>/dev/null
    ;;
esac
exit 0
