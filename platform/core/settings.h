// SPDX-License-Identifier: GPL-3.0-or-later
// Settings store: string values under registry-style keys, kept as INI files.
// Current user: $XDG_CONFIG_HOME/Orvel Software/registry.ini (default ~/.config).
// Local machine: the same file name under the first directory of $XDG_CONFIG_DIRS that holds it
// (default /etc/xdg). A key path "Software\Orvel Software\Scenor" is the INI group
// "Software/Orvel Software/Scenor". Failures are silent: a value that cannot be read is absent.
#pragma once

#include <cstddef>
#include <string>

enum class SettingsRoot { CurrentUser, LocalMachine };

// Sizes of the read buffers the programs use; the terminating zero counts against them.
constexpr size_t kSettingShort = 128;
constexpr size_t kSettingLong = 256;

// Reads value `name` of `key` as text. Absent (false, `out` untouched) when the key or value is
// missing, is not text, or needs more than `capacity` bytes with its terminating zero.
bool readSetting(SettingsRoot root, const char* key, const char* name, size_t capacity,
                 std::string& out);
// Stores `value`, creating the key and the file when missing; false when the file cannot be written.
bool writeSetting(SettingsRoot root, const char* key, const char* name, const char* value);
// True when the key holds at least one value.
bool settingKeyExists(SettingsRoot root, const char* key);
// Removes one value; true when it is gone afterwards.
bool removeSetting(SettingsRoot root, const char* key, const char* name);
// The suite's home directory: "Home" of the local machine's "Software\Orvel Software\Install",
// or of "Software\Orvel\Install" when the first key does not exist. Both programs use it.
bool readInstallHome(std::string& home, size_t capacity = kSettingShort);
// The INI file that answers for `root` (for messages and tests); for the local machine the
// file that would be read, or the one in the first directory when none exists.
std::string settingsFilePath(SettingsRoot root);
