#!/usr/bin/env bash
# Fails unless the program exports every name of the list (one a line) unmangled, with the engine's shared
# routines at one address each, and no other plain name beyond main and the linker's own. With a third
# argument "listed-only" the last test is left out: a sanitizer's runtime, linked into the program, exports
# its own interface.
set -euo pipefail
program="$1"
list="$2"
mode="${3:-exact}"
table="$(nm -D --defined-only "$program")"
exported="$(awk '{print $3}' <<<"$table" | sort -u)"

missing="$(comm -23 <(sort -u "$list") <(printf '%s\n' "$exported"))"
if [ -n "$missing" ]; then
  echo "not exported by $program:" >&2
  printf '%s\n' "$missing" >&2
  exit 1
fi

address() { awk -v name="$1" '$3 == name {print $1}' <<<"$table"; }
for pair in "epoch_satposs vel_satposs" "tracegnav tracehnav" "tracegnav tracepclk" "tracegnav tracepeph"; do
  set -- $pair
  if [ "$(address "$1")" != "$(address "$2")" ]; then
    echo "$1 and $2 are not one routine" >&2
    exit 1
  fi
done

if [ "$mode" = listed-only ]; then
  echo "$(wc -l < "$list") names exported"
  exit 0
fi

linker_names='^(main|_start|_init|_fini|_edata|_end|__bss_start|__data_start|data_start|_IO_stdin_used)$'
foreign="$(comm -13 <(sort -u "$list") <(printf '%s\n' "$exported") | grep -v -E '^_Z' | grep -v -E "$linker_names" || true)"
if [ -n "$foreign" ]; then
  echo "plain names exported by $program beyond the list:" >&2
  printf '%s\n' "$foreign" >&2
  exit 1
fi
echo "$(wc -l < "$list") names exported"
