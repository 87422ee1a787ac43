// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/model_messages.h"

#include "platform/core/messages.h"
#include "platform/core/strings.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {
// Turns model and storage errors into the text shown to the user. A ModelError goes through
// wording, which picks a sentence by fault and fills in file, line and item; part of the text
// comes from a string table by number, with these entries registered as fallbacks. The functions
// that show something register them before any lookup. Most errors return to the caller after the
// message, but one from the second pass ends the process.
const StringEntry viewerStrings[] = {
    {2005, "empty file"},
    {2013, "Out of memory"},
    {2015, "Not enough points"},
    {2016, "Not enough triangles"},
    {2017, "Not a .ut file"},
    {2019, "Point index out of range"},
    {2023, "Line is too short"},
    {2024, "First line is too short"},
    {2025, "Unknown file format"},
};

// The attribute lets the compiler check the arguments against the format, as it does for printf;
// the format is argument 1 and the values start at 2.
std::string text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string text(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char small[512];
    int n = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) return std::string();
    // vsnprintf returns the full length without the terminator, so 511 characters still fit the
    // buffer, while 512 would be cut and take the longer way.
    if (size_t(n) < sizeof small) return std::string(small, size_t(n));
    std::string out(size_t(n) + 1, '\0');
    // The first vsnprintf used up the argument list, so it has to be started again for the second
    // run.
    va_start(args, format);
    vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    // Drops the terminator, for which one extra character was reserved.
    out.resize(size_t(n));
    return out;
}

// Returns a string by value; a c_str() taken from it within a call's arguments stays valid until
// that call is done.
std::string S(int id) { return moduleString(id); }

// Builds the message without showing it. `f` points into e.file, so it is valid for the whole
// function.
std::string wording(const ModelError& e)
{
    const char* f = e.file.c_str();
    const bool dtm = e.format == ModelFormat::Dtm;
    switch (e.fault) {
    case ModelFault::None: return std::string();
    case ModelFault::UnknownFormat: return text("%s: %s", f, S(2025).c_str());
    case ModelFault::NotTriangleFile: return text("%s: %s", f, S(2017).c_str());
    // errorNumber must hold the errno of the failed open, since strerror turns it into the reason
    // shown.
    case ModelFault::CannotOpen: return text("%s: %s", f, strerror(e.errorNumber));
    case ModelFault::OutOfMemory: return text("%s: %s", f, S(2013).c_str());
    case ModelFault::EmptyFile: return dtm ? text("%s: empty file", f) : text("%s: %s", f, S(2005).c_str());
    case ModelFault::FirstLineUnreadable: return text("%s: Cannot read first line", f);
    case ModelFault::FirstLineShort: return text("%s: %s (%d)", f, S(2024).c_str(), e.length);
    case ModelFault::NotEnoughPoints: return text("%s: %s", f, S(2015).c_str());
    case ModelFault::NotEnoughTriangles: return text("%s: %s", f, S(2016).c_str());
    case ModelFault::PointLineUnreadable:
        return text("%s: line %d:\nCannot read line (point #%d)", f, e.line, e.item);
    case ModelFault::PointLineShort:
        // The second pass has fixed wording here, while the first takes its text from string 2023.
        if (e.secondPass)
            return text("%s: line %d:\nLine too short: %d chars (point #%d)", f, e.line, e.length, e.item);
        return text("%s: line %d:\n%s: %d chars (point #%d)", f, e.line, S(2023).c_str(), e.length, e.item);
    case ModelFault::TriangleLineUnreadable:
        return text("%s: line %d:\nCannot read line (triangle #%d)", f, e.line, e.item);
    case ModelFault::TriangleLineShort:
        return text("%s: line %d:\n%s: %d chars (triangle #%d)", f, e.line, S(2023).c_str(), e.length, e.item);
    case ModelFault::CornerOutOfRange:
        // Binary corners count from 0 and text corners from 1, so the lower bound shown differs.
        // The binary message also has no line number, only the triangle's.
        if (e.format == ModelFormat::Binary)
            return text("%s: %s <%d, %d, %d>: 0..%d (triangle #%d)", f, S(2019).c_str(), e.corner[0],
                        e.corner[1], e.corner[2], e.limit, e.item);
        // The two text formats differ only by a space before the colon.
        return text(dtm ? "%s: line %d:\n%s: <%d, %d, %d>: 1..%d (triangle #%d)"
                        : "%s: line %d:\n%s : <%d, %d, %d>: 1..%d (triangle #%d)",
                    f, e.line, S(2019).c_str(), e.corner[0], e.corner[1], e.corner[2], e.limit, e.item);
    case ModelFault::BadPointId:
        // For this fault corner[0] carries the point ID that was read, not a triangle corner.
        return text("%s: line %d:\nBad point ID: %d (point #%d)", f, e.line, e.corner[0], e.item);
    case ModelFault::TooManyPoints: return text("%s: line %d:\n%s (point #%d)", f, e.line, S(2013).c_str(), e.item);
    case ModelFault::TooManyTriangles:
        return text("%s: line %d:\n%s (triangle #%d)", f, e.line, S(2013).c_str(), e.item);
    case ModelFault::SectionStartUnreadable: return text("%s: line %d: Cannot read section start line", f, e.line);
    case ModelFault::BadSectionStart: return text("%s: line %d: Bad section start line", f, e.line);
    case ModelFault::Section1Unreadable: return text("%s: line %d: Cannot read section 1 line", f, e.line);
    case ModelFault::BadSection1Line: return text("%s: line %d: Bad section 1 line", f, e.line);
    case ModelFault::Section2StartUnreadable: return text("%s: line %d: Cannot read section 2 start line", f, e.line);
    case ModelFault::BadSection2Start: return text("%s: line %d: Bad section 2 start line", f, e.line);
    case ModelFault::Section2EndUnreadable:
        return text("%s: line %d: Cannot read section 2 terminator line", f, e.line);
    case ModelFault::BadSection2End: return text("%s: line %d: Bad section 2 terminator", f, e.line);
    case ModelFault::Section3StartUnreadable: return text("%s: line %d: Cannot read start of section 3", f, e.line);
    case ModelFault::BadSection3Start: return text("%s: line %d: Bad start of section 3", f, e.line);
    }
    // Reached only by a value outside the cases above; the switch has no default, so a compiler
    // can warn when a new fault is left out.
    return std::string();
}
}

void installViewerFallbackStrings()
{
    addFallbackStrings(viewerStrings, int(std::size(viewerStrings)));
}

void showModelError(const ModelError& e)
{
    // Lets callers pass a result on without testing it: no failure, no message.
    if (!e.failed()) return;
    installViewerFallbackStrings();
    std::string message = wording(e);
    if (e.secondPass) {
        showError("%s\nFATAL (2nd pass)", message.c_str());
        // Does not return, so cleanup that a caller does after this call, such as unmapping a
        // file, is skipped and left to the end of the process.
        std::exit(1);
    }
    showError("%s", message.c_str());
}

void showStoreFault(StoreFault fault)
{
    // the array names as the messages have always given them
    const char* name = nullptr;
    switch (fault) {
    case StoreFault::None:
    case StoreFault::NoRoom: return;
    case StoreFault::Points: name = "VAlloc points"; break;
    case StoreFault::TPoints: name = "VAalloc tPoints"; break;
    case StoreFault::VTriangles: name = "VAlloc vTriangles"; break;
    case StoreFault::TriMap: name = "VAlloc triMap"; break;
    case StoreFault::MTriangles: name = "VAlloc mTriangles"; break;
    }
    installViewerFallbackStrings();
    // The cases that return early never get here, so name is set for each listed array fault. A
    // new StoreFault value needs its own case, or name would stay null.
    showError("scenor: %s: %s", name, moduleString(2013).c_str());
}

void showNoRoomForView()
{
    // Registered here as well, so that string 2013 has its fallback even if no load has run yet.
    installViewerFallbackStrings();
    showError("scenor: VAlloc sortItems: %s", moduleString(2013).c_str());
}
