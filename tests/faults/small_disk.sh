#!/usr/bin/env bash
# The small file system of the full disk test under wine: a 512 KiB tmpfs
# mounted from Linux and shown to the wine prefix as drive S:.
#   small_disk.sh mount|unmount DIR WINEPREFIX EMULATOR
# Mounting needs root; elsewhere no drive is made and the test says why it
# skips.
set -euo pipefail
action="$1"; dir="$2"; prefix="$3"; emulator="$4"
drive="$prefix/dosdevices/s:"
if [ "$action" = mount ]; then
  mkdir -p "$dir"
  if ! mountpoint -q "$dir"; then
    mount -t tmpfs -o size=512k,nosuid,nodev vnl-full "$dir" || { echo "small disk: cannot mount"; exit 0; }
  fi
  # The prefix exists once a program has run; a start wine refuses under
  # load is tried again.
  for attempt in 1 2 3 4 5; do
    "$emulator" cmd.exe /c exit 0 </dev/null >/dev/null 2>&1 && break
    [ "$attempt" = 5 ] && { echo "small disk: wine does not start cmd.exe"; exit 1; }
    echo "small disk: wine did not start cmd.exe (attempt $attempt of 5); trying again"
    sleep "$attempt"
  done
  ln -sfn "$dir" "$drive"
else
  rm -f "$drive"
  if mountpoint -q "$dir"; then umount "$dir"; fi
fi
