#include "viewer/viewer_settings.h"

#include "platform/core/settings.h"
#include "viewer/startup.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// One "%ld" conversion at `text`; returns the character after it, nullptr when none reads.
const char* scanLong(const char* text, int32_t& value)
{
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return nullptr;
    value = int32_t(v);
    return end;
}

}  // namespace

bool parseLong(const char* text, int32_t& value) { return scanLong(text, value) != nullptr; }

bool parseRect(const char* text, WindowRect& rect)
{
    int32_t v[4];
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != ',') return false;
            ++p;
        }
        p = scanLong(p, v[i]);
        if (!p) return false;
    }
    rect = {v[0], v[1], v[2], v[3]};
    return true;
}

bool readLanguageSetting(int& languageIndex)
{
    std::string text;
    int32_t v;
    if (!readSetting(SettingsRoot::CurrentUser, kViewerKey, "Language", kSettingLong, text)) return false;
    if (!parseLong(text.c_str(), v)) return false;
    languageIndex = v;
    return true;
}

void writeLanguageSetting(int languageIndex)
{
    char text[32];
    snprintf(text, sizeof text, "%ld", long(languageIndex));
    writeSetting(SettingsRoot::CurrentUser, kViewerKey, "Language", text);
}

int readWindowRect(const char* name, WindowRect& rect)
{
    std::string text;
    if (!readSetting(SettingsRoot::CurrentUser, kViewerKey, name, kSettingLong, text)) return 0;
    return parseRect(text.c_str(), rect) ? 1 : 0;
}

int writeWindowRect(const char* name, const WindowRect& rect)
{
    char text[64];
    snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", long(rect.left), long(rect.top), long(rect.right),
             long(rect.bottom));
    return writeSetting(SettingsRoot::CurrentUser, kViewerKey, name, text) ? 1 : 0;
}

std::optional<std::string> readTextSetting(const char* name)
{
    std::string text;
    if (!readSetting(SettingsRoot::CurrentUser, kViewerKey, name, kSettingLong, text) || text.empty())
        return std::nullopt;
    return text;
}

void writeTextSetting(const char* name, const char* text)
{
    writeSetting(SettingsRoot::CurrentUser, kViewerKey, name, text);
}
