#!/bin/sh
# A stand-in for systemctl in the service tests: units live as files in units/ beside the
# script (each holds Description=, ActiveState=, FreezerState= lines); every call is
# appended to calls. "down" makes the manager fail; "fail-VERB" holds the exit code of
# that verb.
dir=$(dirname "$0")
echo "$*" >> "$dir/calls"
[ -f "$dir/down" ] && { echo "System has not been booted with systemd" >&2; exit 1; }
case "$1" in
  --version) echo "systemd 252 (stub)"; exit 0 ;;
  list-units)
    for f in "$dir"/units/*; do [ -f "$f" ] && echo "$(basename "$f") loaded active running stub"; done
    [ -f "$dir/extra-units" ] && cat "$dir/extra-units"
    exit 0 ;;
  list-unit-files)
    [ -f "$dir/unit-files" ] && cat "$dir/unit-files"
    exit 0 ;;
  show)
    shift
    while [ "$1" != "--" ] && [ $# -gt 0 ]; do shift; done
    shift
    for name in "$@"; do
      echo "Id=$name"
      if [ -f "$dir/units/$name" ]; then echo "LoadState=loaded"; cat "$dir/units/$name"
      else echo "LoadState=not-found"; echo "ActiveState=inactive"; fi
      echo
    done
    exit 0 ;;
  start|stop|freeze|thaw)
    verb=$1
    for name in "$@"; do :; done
    [ -f "$dir/fail-$verb" ] && exit "$(cat "$dir/fail-$verb")"
    [ -f "$dir/units/$name" ] || { echo "Unit $name not found." >&2; exit 5; }
    case $verb in
      start) sed -i 's/^ActiveState=.*/ActiveState=active/' "$dir/units/$name" ;;
      stop) sed -i 's/^ActiveState=.*/ActiveState=inactive/' "$dir/units/$name" ;;
      freeze) sed -i 's/^FreezerState=.*/FreezerState=frozen/' "$dir/units/$name" ;;
      thaw) sed -i 's/^FreezerState=.*/FreezerState=running/' "$dir/units/$name" ;;
    esac
    exit 0 ;;
esac
exit 1
