# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUT, a resource script of DEFINE lines, from the enumerators "NAME = number," of the
# C++ id headers in HEADERS (a ;-list), so the scripts name the ids the code names.
set(text "# generated from the program's id headers\n")
foreach(h ${HEADERS})
  file(STRINGS ${h} lines REGEX "^[ \t]*[A-Z][A-Z0-9_]*[ \t]*=[ \t]*-?[0-9]+[ \t]*,")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*([A-Z][A-Z0-9_]*)[ \t]*=[ \t]*(-?[0-9]+).*" "DEFINE \\1 \\2" define "${line}")
    string(APPEND text "${define}\n")
  endforeach()
endforeach()
file(WRITE ${OUT}.tmp "${text}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
