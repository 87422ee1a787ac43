// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the single-view file reader, whole lines of any length: the bytes as a view file, then
// the view written from what was read and read back, which must give the same texts and flags.
#include "fuzz/fuzz_files.h"
#include "platform/core/messages.h"
#include "viewer/view_file.h"
#include "engine/viewer_messages.h"

#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool hasBlank(const std::string& s)
{
    for (char c : s)
        if (isspace((unsigned char)c) || c == '\0') return true;
    return false;
}

}  // namespace

// the readers' messages read as the viewer's
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    useViewerMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder("fuzz_view");
    const std::string& dir = folder.path;
    setMessageEcho(false);
    std::string input = dir + "/input.uv1", output = dir + "/output.uv1";
    if (!writeFuzzInput(input, data, size)) return 0;

    ViewSettings s;
    std::string logo, bitmap;
    ViewFileTarget target{s, logo, bitmap, 0, 0};
    if (!readViewFile(input, target)) return 0;
    // a value is one word, however long
    if (hasBlank(logo) || hasBlank(bitmap) || hasBlank(s.flightFile)) abort();

    // the same bytes as one line
    std::string line(reinterpret_cast<const char*>(data), size);
    applyViewFileLine(line.c_str(), target);

    FILE* f = fopen(output.c_str(), "w");
    if (!f) return 0;
    writeViewFile(f, target);
    fclose(f);
    ViewSettings back;
    std::string backLogo = "unset", backBitmap = "unset";
    ViewFileTarget again{back, backLogo, backBitmap, 0, 0};
    if (!readViewFile(output, again)) abort();
    // an empty text is written as a key alone, which reads as nothing
    if (!logo.empty() && backLogo != logo) abort();
    if (!bitmap.empty() && backBitmap != bitmap) abort();
    if (!s.flightFile.empty() && back.flightFile != s.flightFile) abort();
    const DisplaySwitches& a = s.show;
    const DisplaySwitches& b = back.show;
    if (a.Shade != b.Shade || a.aspect != b.aspect || a.grid != b.grid || a.cont != b.cont ||
        a.Furniture != b.Furniture || s.sunRaster != back.sunRaster || s.bmpFormat != back.bmpFormat)
        abort();
    return 0;
}
