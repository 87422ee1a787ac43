// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/xml_text.h"

#include "platform/core/env.h"

#include <ctime>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

void appendf(std::string& out, const char* format, ...)
{
    char buf[1024];
    va_list a;
    va_start(a, format);
    int n = vsnprintf(buf, sizeof buf, format, a);
    va_end(a);
    if (n < 0) return;
    if (size_t(n) < sizeof buf) {
        out.append(buf, size_t(n));
        return;
    }
    std::string big(size_t(n) + 1, '\0');
    va_start(a, format);
    vsnprintf(big.data(), big.size(), format, a);
    va_end(a);
    out.append(big.data(), size_t(n));
}

bool canReadFile(const std::string& name)
{
    struct stat st;
    if (stat(existingLetterCase(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FILE* f = openForReading(name, "rb");
    if (!f) return false;
    fclose(f);
    return true;
}

bool readWholeFile(const std::string& path, std::string& text)
{
    FILE* f = openForReading(path, "rb");
    if (!f) return false;
    char buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// The XML loader descends one call per nested element and has no limit of its own, so a file of
// many thousand nested elements would overflow the stack; no file of ours nests more than a few
// deep. Comments, declarations and CDATA are skipped, quoted values only right after '='.
bool nestsTooDeep(const std::string& text)
{
    int depth = 0;
    size_t i = 0, n = text.size();
    auto skipPast = [&](const char* end) {
        size_t at = text.find(end, i);
        i = at == std::string::npos ? n : at + strlen(end);
    };
    while ((i = text.find('<', i)) != std::string::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            skipPast("-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            skipPast("]]>");
        } else if (i + 1 < n && (text[i + 1] == '?' || text[i + 1] == '!')) {
            skipPast(">");
        } else if (i + 1 < n && text[i + 1] == '/') {
            if (depth > 0) --depth;
            skipPast(">");
        } else {
            // a start tag: to its '>', past quoted values; "/>" closes it at once
            for (++i; i < n && text[i] != '>'; ++i) {
                if (text[i] == '=') {
                    size_t q = i + 1;
                    while (q < n && isspace((unsigned char)text[q])) ++q;
                    if (q < n && (text[q] == '"' || text[q] == '\'')) {
                        size_t end = text.find(text[q], q + 1);
                        i = end == std::string::npos ? n - 1 : end;
                    }
                }
            }
            bool closed = i < n && text[i - 1] == '/';
            if (!closed && ++depth > kMaxXmlDepth) return true;
        }
    }
    return false;
}

bool endsInsideUtf8(const std::string& text)
{
    size_t n = text.size();
    for (size_t i = n > 3 ? n - 3 : 0; i < n; ++i) {
        unsigned char b = (unsigned char)text[i];
        if (b < 0xC0) continue;
        size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        if (i + length > n) return true;
    }
    return false;
}

bool readXmlText(const std::string& path, std::string& text)
{
    text.clear();
    std::string raw;
    if (!canReadFile(path) || !readWholeFile(path, raw)) return false;
    // as the loader of the XML library took files: up to the first zero byte, CR LF and CR made LF
    text.reserve(raw.size() + kXmlPadding);
    for (size_t i = 0; i < raw.size() && raw[i] != '\0'; ++i) {
        if (raw[i] == '\r') {
            text += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else {
            text += raw[i];
        }
    }
    if (endsInsideUtf8(text) || nestsTooDeep(text)) {
        text.clear();
        return false;
    }
    text.append(kXmlPadding, '\0');
    return true;
}

void fileDateTimeNow(std::string& date, std::string& time)
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char d[32], t[32];
    snprintf(d, sizeof d, "%02d/%02d/%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100);
    snprintf(t, sizeof t, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    date = d;
    time = t;
}
