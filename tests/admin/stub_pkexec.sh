#!/bin/sh
# A stand-in for pkexec: records its arguments in pkexec-calls beside the script, then
# either refuses (the file "refuse" holds pkexec's exit code) or runs the program
# (unless "no-run" exists, for programs a test must not start).
dir=$(dirname "$0")
echo "$*" >> "$dir/pkexec-calls"
[ -f "$dir/refuse" ] && exit "$(cat "$dir/refuse")"
[ -f "$dir/no-run" ] && exit 0
exec "$@"
