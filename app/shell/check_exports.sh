#!/usr/bin/env bash
# Fails unless the program exports every name of the first list (one a line) unmangled, with the engine's
# shared routines at one address each, every C++ name of the second list (one a line, as demangled, with its
# parameter types), and no other plain name beyond main, the linker's own and the allocator's settings. With a
# fourth argument "listed-only" the last test is left out: a sanitizer's runtime, linked into the program,
# exports its own interface.
set -euo pipefail
program="$1"
list="$2"
cpp_list="$3"
mode="${4:-exact}"
table="$(nm -D --defined-only "$program")"
exported="$(awk '{print $3}' <<<"$table" | sort -u)"
# Demangled names hold blanks: all after the address and the type letter.
exported_cpp="$(nm -D -C --defined-only "$program" | sed -E 's/^[0-9a-fA-F]+ +[A-Za-z] //' | sort -u)"

missing="$(comm -23 <(sort -u "$list") <(printf '%s\n' "$exported")
  comm -23 <(sort -u "$cpp_list") <(printf '%s\n' "$exported_cpp"))"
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

names="$(cat "$list" "$cpp_list" | wc -l)"
if [ "$mode" = listed-only ]; then
  echo "$names names exported"
  exit 0
fi

# Beside the linker's own: the allocator's settings, which the allocator looks up in the program.
linker_names='^(main|_start|_init|_fini|_edata|_end|__bss_start|__data_start|data_start|_IO_stdin_used|malloc_conf)$'
foreign="$(comm -13 <(sort -u "$list") <(printf '%s\n' "$exported") | grep -v -E '^_Z' | grep -v -E "$linker_names" || true)"
if [ -n "$foreign" ]; then
  echo "plain names exported by $program beyond the list:" >&2
  printf '%s\n' "$foreign" >&2
  exit 1
fi
echo "$names names exported"
