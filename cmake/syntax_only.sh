#!/bin/sh
# Compiler launcher of the no-exceptions pass: runs the compile as a syntax check (no code is
# generated) and leaves an empty object file, so the build tool sees it done until a source or a
# header it reads changes (the compiler still writes the dependency file).
out=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
"$@" -fsyntax-only || exit $?
[ -n "$out" ] && : > "$out"
