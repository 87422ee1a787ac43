// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/viewer_settings.h"

#include "platform/core/settings.h"
#include "viewer/startup.h"

#include <cstdint>
#include <cstdio>

// Keeps the viewer's language, window places and texts as strings under one key of the current
// user's settings. Numbers and rectangles are turned into text on writing and parsed on reading. A
// value that is missing or cannot be parsed comes back as false, 0 or nullopt, so the caller's
// default stands.
bool readLanguageSetting(int& languageIndex)
{
    std::string text;
    int32_t v;
    if (!readSetting(SettingsRoot::CurrentUser, kViewerKey, "Language", kSettingLong, text)) return false;
    // Parsed into a local, so `languageIndex` changes only once the whole read has succeeded.
    if (!parseLong32(text.c_str(), v)) return false;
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
    return parseRectText(text.c_str(), rect) ? 1 : 0;
}

int writeWindowRect(const char* name, const WindowRect& rect)
{
    return writeSetting(SettingsRoot::CurrentUser, kViewerKey, name, rectText(rect).c_str()) ? 1 : 0;
}

std::optional<std::string> readTextSetting(const char* name)
{
    std::string text;
    // A stored empty text counts as absent, so writing "" works as clearing the setting.
    if (!readSetting(SettingsRoot::CurrentUser, kViewerKey, name, kSettingLong, text) || text.empty())
        return std::nullopt;
    return text;
}

void writeTextSetting(const char* name, const char* text)
{
    writeSetting(SettingsRoot::CurrentUser, kViewerKey, name, text);
}
