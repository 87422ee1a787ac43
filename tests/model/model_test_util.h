// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the model tests: temporary files, text fixtures, the last message shown.
#pragma once

#include "platform/core/messages.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "tests/common/temp_dir.h"

// Gives the model tests files with exact bytes, a record of the messages shown, and text lines in
// the column layouts of the CM and DTM formats. writeBytes opens in binary mode, so line ends stay
// as given; its ASSERT ends only this function, and the calling test goes on.
inline void writeBytes(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

inline std::string readBytes(const std::string& path)
{
    // A file that cannot be opened reads as empty, just like a file without bytes.
    std::string s;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

inline const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Quiet messages that the test reads back.
struct MessageRecorder {
    MessageRecorder()
    {
        // Echo and the message list are shared by the whole program, so a recorder starts by
        // clearing what earlier code left behind.
        setMessageEcho(false);
        clearRecordedMessages();
    }
    ~MessageRecorder() { setMessageEcho(true); }
    std::string last() const { return recordedMessages().empty() ? "" : recordedMessages().back().text; }
    size_t count() const { return recordedMessages().size(); }
};

inline std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string fmt(const char* format, ...)
{
    // Longer results are cut to 511 characters.
    char buf[512];
    va_list a;
    va_start(a, format);
    vsnprintf(buf, sizeof buf, format, a);
    va_end(a);
    return buf;
}

// Text model fixtures: each line ends in LF.
inline std::string cmHeader(int n, int t, int east, int north) { return fmt("%6d%6d%15d%15d\n", n, t, east, north); }
// The widths pad on the left but do not cut, so a longer number would shift the columns after it.
inline std::string cmPoint(const char* x, const char* y, const char* z) { return fmt("%11s%11s%11s\n", x, y, z); }
inline std::string corners(int a, int b, int c) { return fmt("%5d%5d%5d\n", a, b, c); }
inline std::string dtmPoint(int id, const char* x, const char* y, const char* z)
{
    // The empty string fills ten blank columns between the number and x.
    return fmt("%4d%10s%12s%12s%12s\n", id, "", x, y, z);
}
