# SPDX-License-Identifier: GPL-3.0-or-later
# Joins the resource scripts given in SCRIPTS (a ;-list, in order) into a C++ source OUT that
# returns the text from LanguageResourceScript(). Bytes, not a raw string, so no text can end it.
set(text "")
foreach(f ${SCRIPTS})
  file(READ ${f} part)
  string(APPEND text "${part}\n")
endforeach()
file(WRITE ${OUT}.txt "${text}")
file(READ ${OUT}.txt hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('[^']*',){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}.tmp "// generated from the module's resource scripts\n\
static const char script[] = {\n${bytes}0};\n\
extern \"C\" __attribute__((visibility(\"default\"))) const char* LanguageResourceScript() { return script; }\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp ${OUT}.txt)
