#!/usr/bin/env bash
# Fails when a program imports a DLL that Windows does not ship: libstdc++,
# libgcc and winpthread must be linked in (-static), not left to DLLs that
# would have to travel with the program.
# Usage: imports_test.sh OBJDUMP PROGRAM.exe...
set -euo pipefail

objdump=$1
shift

# Windows' own DLLs that the calculation and, later, its window may use.
allowed=(kernel32.dll msvcrt.dll user32.dll gdi32.dll advapi32.dll shell32.dll comctl32.dll
  comdlg32.dll ole32.dll oleaut32.dll)

failed=0
for program in "$@"; do
  name=$(basename "$program")
  mapfile -t dlls < <("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  # Every Windows program imports KERNEL32: without it the table was not read.
  if ! printf '%s\n' "${dlls[@]}" | grep -qixF kernel32.dll; then
    echo "$name: no KERNEL32.dll among its imports (${dlls[*]:-none})"
    failed=1
    continue
  fi
  for dll in "${dlls[@]}"; do
    if ! printf '%s\n' "${allowed[@]}" | grep -qixF "$dll"; then
      echo "$name imports $dll, which Windows does not ship"
      failed=1
    fi
  done
  echo "$name: ${dlls[*]}"
done
exit "$failed"
