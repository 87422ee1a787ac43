// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter/painter_settings.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/messages.h"
#include "platform/core/settings.h"

const char* const kPainterKey = "Software\\Orvel Software\\Corvanis";

namespace {

// The painter reads its values into a 1024-byte buffer.
constexpr size_t kPainterValueCapacity = 1024;

// Only the top left corner is kept; writeFirstRunPositions supplies zeros for the other two
// numbers.
struct FirstRunPosition {
    const char* name;
    int left, top;
};
const FirstRunPosition kFirstRunPositions[] = {
    {"MainPos", 60, 60},        {"SmallPlanPos", 10, 10},  {"LegendPos", 20, 20},
    {"DepthCtlPos", 30, 30},    {"DepthTablePos", 40, 40}, {"LayerNamesPos", 50, 50},
    {"AxisPos", 70, 70},        {"AreaTablePos", 80, 80},  {"VolumeTablePos", 90, 90},
};

}  // namespace

bool settingsKeyExists() { return settingKeyExists(SettingsRoot::CurrentUser, kPainterKey); }

bool readWindowPosition(const char* name, PanelRect& rect)
{
    // Tested first so that a missing key gets its own message and is not reported as a changed
    // value.
    if (!settingsKeyExists()) {
        showInfo("Orvel Configuration: Corvanis key not found... keep going");
        return false;
    }
    std::string text;
    bool read = readSetting(SettingsRoot::CurrentUser, kPainterKey, name, kPainterValueCapacity, text);
    // The text is parsed into a local rectangle, so the caller's keeps its built-in values on
    // every refusal below.
    PanelRect r;
    if (!read || !parseRectText(text.c_str(), r)) {
        showInfo("values in registry changed < %s > keep going", read ? text.c_str() : "no values");
        return false;
    }
    // in 64 bits: the difference of two 32-bit numbers may not fit in one
    if (int64_t(r.right) - r.left < 1 || int64_t(r.bottom) - r.top < 1) return false;
    rect = r;
    return true;
}

bool writeWindowPosition(const char* name, const PanelRect& rect)
{
    if (!writeSetting(SettingsRoot::CurrentUser, kPainterKey, name, rectText(rect).c_str())) {
        showInfo("cannot write registry entry Corvanis maybe fatal... keep going");
        return false;
    }
    return true;
}

bool readLanguage(int& index)
{
    if (!settingsKeyExists()) {
        showInfo("Orvel Configuration: Corvanis key not found");
        return false;
    }
    std::string text;
    // The key exists at this point, so a missing value only means that no language was stored, and
    // no message is shown.
    if (!readSetting(SettingsRoot::CurrentUser, kPainterKey, "Language", kPainterValueCapacity, text))
        return false;
    int32_t v;
    // The caller's index is assigned only after the parse and the range check, so a refused value
    // leaves it as it was.
    if (!parseLong32(text.c_str(), v)) return false;
    // a stored index without a module would end every start; it is ignored like an unreadable one
    if (v < 0 || v > 11) return false;
    index = int(v);
    return true;
}

bool writeLanguage(int index)
{
    char text[32];
    // The cast matches %ld, and 32 characters hold any long with its sign.
    std::snprintf(text, sizeof text, "%ld", long(index));
    if (!writeSetting(SettingsRoot::CurrentUser, kPainterKey, "Language", text)) {
        showInfo("cannot write registry entry Corvanis");
        return false;
    }
    return true;
}

void writeFirstRunPositions()
{
    // The zeros make each rectangle inverted: MainPos 60,60,0,0 has a width of -60, so
    // readWindowPosition returns false for it without a message. Writing the values also creates
    // the key, so later reads no longer report it as missing. The results are not checked here,
    // because writeWindowPosition reports each failure itself and the remaining positions are
    // still tried.
    for (const FirstRunPosition& p : kFirstRunPositions)
        writeWindowPosition(p.name, PanelRect{p.left, p.top, 0, 0});
}
