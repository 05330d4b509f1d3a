#!/usr/bin/env bash
# The software-counting builds must not contain the popcnt instruction, and
# the 32-bit build no SSE/SSE2 instruction (it must run on processors
# without them).
set -u
out=$1
status=0
check() {  # binary, objdump, pattern, what
  local hits
  hits=$("$2" -d --no-show-raw-insn "$1" | grep -E -c "$3")
  if [ "$hits" -ne 0 ]; then
    echo "$1: $hits $4 instructions"; "$2" -d --no-show-raw-insn "$1" | grep -E "$3" | head -5; status=1
  else
    echo "$1: no $4 instructions"
  fi
}
# Register operands name xmm registers; the list of mnemonics catches the rest.
sse='\b(xmm[0-9]+|movaps|movups|movss|movsd[^a-z]|addss|addsd|mulss|mulsd|cvt[a-z]*|comiss|comisd|ucomiss|ucomisd|pxor|movdqa|movdqu|movq[^a-z]|movd[^a-z]|punpck[a-z]*|sqrtss|sqrtsd|maxss|minss|andps|xorps|orps|shufps|unpcklps|ldmxcsr|stmxcsr)\b'
check "$out/x64/engine-x64.exe" x86_64-w64-mingw32-objdump '\bpopcnt\b' popcnt
check "$out/w32/engine-w32.exe" i686-w64-mingw32-objdump '\bpopcnt\b' popcnt
check "$out/w32/engine-w32.exe" i686-w64-mingw32-objdump "$sse" SSE
check "$out/native-w32/engine-w32" objdump "$sse" SSE
check "$out/native-x64/engine-x64" objdump '\bpopcnt\b' popcnt
exit $status
