#!/usr/bin/env bash
# Fails when the library exports a symbol outside the LUMO_ namespace, or exports no LUMO_ symbol at all.
set -euo pipefail
lib="$1"
symbols="$(nm -D --defined-only "$lib" | awk '{print $3}')"
foreign="$(printf '%s\n' "$symbols" | grep -v -E '^LUMO_' | grep -v -E '^$' || true)"
if [ -n "$foreign" ]; then
  echo "symbols outside LUMO_ exported by $lib:" >&2
  printf '%s\n' "$foreign" >&2
  exit 1
fi
count="$(printf '%s\n' "$symbols" | grep -c -E '^LUMO_' || true)"
[ "$count" -gt 0 ] || { echo "no LUMO_ symbols exported by $lib" >&2; exit 1; }
echo "$count LUMO_ symbols exported, nothing else"
