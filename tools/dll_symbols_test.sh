#!/usr/bin/env bash
# A crash address in the shipped, stripped DLL turns into a function, a file
# and a line of the module's source through Tessivar.dll.debug beside it, as
# docs/release.md tells a user.  Each entry point's address is read from the
# DLL's own export table; addr2line, given the DLL alone, finds the symbols
# by the DLL's debug link (which also checks their CRC), and must name the
# entry point, a file of the checkout and a line at the function's opening.
# Without the symbols file beside it the same address names nothing: the DLL
# itself carries no line table.
#
#   tools/dll_symbols_test.sh DLL SOURCE_DIR
set -euo pipefail
dll=$1
source_dir=$2
tool=i686-w64-mingw32-
failures=0
fail() {
  echo "FAIL  $*"
  failures=$((failures + 1))
}

[ -f "${dll%/*}/Tessivar.dll.debug" ] || { echo "FAIL  no Tessivar.dll.debug beside $dll"; exit 1; }
dump=$(${tool}objdump -p "$dll")
base=$(awk '$1 == "ImageBase" { print $2 }' <<<"$dump")
# Export Address Table lines: "[   0] +base[   1] a610 Export RVA"; the
# name table: "[   0] _ApiClientCommand@4", by the same ordinal index.
mapfile -t rvas < <(sed -n '/^Export Address Table -- /,/^$/s/^\s*\[ *\([0-9]*\)\] +base\[ *[0-9]*\] \([0-9a-f]*\) Export RVA$/\1 \2/p' <<<"$dump")
mapfile -t names < <(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' <<<"$dump")
[ ${#names[@]} -eq 8 ] || fail "the export table lists ${#names[@]} names, not the eight entry points"

alone=$(mktemp -d)
trap 'rm -rf "$alone"' EXIT
cp "$dll" "$alone/"

for entry in "${names[@]}"; do
  read -r index name <<<"$entry"
  rva=""
  for r in "${rvas[@]}"; do
    [ "${r%% *}" = "$index" ] && rva=${r#* }
  done
  [ -n "$rva" ] || { fail "$name: no address"; continue; }
  address=$(printf '0x%x' $((0x$base + 0x$rva)))
  # -i lists the inlined calls first; the last function is the one that
  # holds the address.
  frames=$(${tool}addr2line -f -i -e "$dll" "$address")
  function=$(tail -2 <<<"$frames" | head -1)
  where=$(tail -1 <<<"$frames")
  file=${where%:*}
  file=${file#./}
  line=${where##*:}
  function_name=${name#_}
  function_name=${function_name%@*}
  if [ "$function" != "${function_name}@${name##*@}" ]; then
    fail "$name at $address: addr2line names the function '$function'"
  elif [ ! -f "$source_dir/$file" ] || ! [[ $line =~ ^[0-9]+$ ]]; then
    fail "$name at $address: addr2line names '$where', not a file of the checkout"
  elif ! sed -n "$((line > 3 ? line - 3 : 1)),${line}p" "$source_dir/$file" | grep -q "\b$function_name("; then
    fail "$name at $address: $file:$line is not where $function_name begins"
  else
    echo "ok    $name at $address: $file:$line"
  fi
  nothing=$(${tool}addr2line -e "$alone/Tessivar.dll" "$address")
  [[ $nothing == '??:'* ]] || fail "$name: the DLL alone names $nothing: it carries line tables"
done
[ "$failures" -eq 0 ]
