// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

const char* const kStoreFile = "/Orvel Software/registry.ini";

// XDG base directories must be absolute; anything else is ignored as the XDG rules say.
bool usableBase(const char* dir) { return dir && dir[0] == '/'; }

// An unset or empty HOME falls back to the password database, and then to "/".
std::string homeDirectory()
{
    const char* home = getenv("HOME");
    if (home && home[0]) return home;
    const passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/";
}

std::string userFile()
{
    const char* base = getenv("XDG_CONFIG_HOME");
    if (usableBase(base)) return std::string(base) + kStoreFile;
    return homeDirectory() + "/.config" + kStoreFile;
}

// Returns the first existing store file in list order; failing that, the path under the first
// absolute directory, so a write has a target.
std::string machineFile()
{
    const char* dirs = getenv("XDG_CONFIG_DIRS");
    std::string list = dirs && dirs[0] ? dirs : "/etc/xdg";
    std::string first;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(start, end - start);
        // Advances before the `continue` below, which would otherwise loop forever on a relative
        // entry. With "/a:/b" start goes 0, 3, 6, and 6 > 5 ends the loop.
        start = end + 1;
        if (!usableBase(dir.c_str())) continue;
        std::string path = dir + kStoreFile;
        if (first.empty()) first = path;
        if (QFileInfo::exists(QString::fromStdString(path))) return path;
    }
    return first.empty() ? std::string("/etc/xdg") + kStoreFile : first;
}

// "Software\Orvel Software\Scenor" -> "Software/Orvel Software/Scenor"
QString groupOf(const char* key)
{
    QString group = QString::fromUtf8(key);
    group.replace('\\', '/');
    while (group.endsWith('/')) group.chop(1);
    return group;
}

QString entryOf(const char* key, const char* name) { return groupOf(key) + "/" + QString::fromUtf8(name); }

// Key and value names match whatever their case, as the registry's do; a hand-edited
// "language=5" is the same value as "Language".
QString findEntry(const QSettings& store, const char* key, const char* name)
{
    QString entry = entryOf(key, name);
    // An exact match wins over one that differs only in case.
    if (store.contains(entry)) return entry;
    for (const QString& k : store.allKeys())
        if (k.compare(entry, Qt::CaseInsensitive) == 0) return k;
    // Nothing stored yet: the caller's spelling is what a write will create.
    return entry;
}

QString findGroup(QSettings& store, const char* key)
{
    QString group = groupOf(key);
    // The trailing slash keeps "Software/Orvel" from matching entries under "Software/Orvel
    // Software".
    QString prefix = group + "/";
    for (const QString& k : store.allKeys())
        if (k.startsWith(prefix, Qt::CaseInsensitive)) return k.left(group.size());
    return group;
}

}  // namespace

std::string settingsFilePath(SettingsRoot root)
{
    return root == SettingsRoot::CurrentUser ? userFile() : machineFile();
}

bool readSetting(SettingsRoot root, const char* key, const char* name, size_t capacity,
                 std::string& out)
{
    QString path = QString::fromStdString(settingsFilePath(root));
    if (!QFileInfo::exists(path)) return false;
    QSettings store(path, QSettings::IniFormat);
    // A missing entry gives an invalid QVariant, which ends in the default case below.
    QVariant v = store.value(findEntry(store, key, name));
    QString text;
    switch (v.typeId()) {
    case QMetaType::QString: text = v.toString(); break;
    // an unquoted "1,2,3,4" in a hand-edited file comes back as a list
    case QMetaType::QStringList: text = v.toStringList().join(','); break;
    default: return false;  // missing, or a value of another type
    }
    std::string bytes = text.toStdString();
    // With a capacity of 128, 127 bytes pass and 128 are refused, never truncated. Bytes of UTF-8
    // count, not characters.
    if (bytes.size() + 1 > capacity) return false;  // would not fit the caller's buffer
    out = bytes;
    return true;
}

bool writeSetting(SettingsRoot root, const char* key, const char* name, const char* value)
{
    QSettings store(QString::fromStdString(settingsFilePath(root)), QSettings::IniFormat);
    // Writing through findEntry updates an entry that differs in case instead of adding a second
    // one. A null value is stored as empty text.
    store.setValue(findEntry(store, key, name), QString::fromUtf8(value ? value : ""));
    // Flushes now, so that status() reports the outcome of the file write.
    store.sync();
    return store.status() == QSettings::NoError;
}

bool settingKeyExists(SettingsRoot root, const char* key)
{
    QString path = QString::fromStdString(settingsFilePath(root));
    if (!QFileInfo::exists(path)) return false;
    QSettings store(path, QSettings::IniFormat);
    store.beginGroup(findGroup(store, key));
    // A key that holds only sub-keys counts as existing too.
    return !store.childKeys().isEmpty() || !store.childGroups().isEmpty();
}

bool removeSetting(SettingsRoot root, const char* key, const char* name)
{
    QString path = QString::fromStdString(settingsFilePath(root));
    if (!QFileInfo::exists(path)) return true;
    QSettings store(path, QSettings::IniFormat);
    QString entry = findEntry(store, key, name);
    store.remove(entry);
    store.sync();
    return !store.contains(entry);
}

bool readInstallHome(std::string& home, size_t capacity)
{
    const char* installKey = "Software\\Orvel Software\\Install";
    // The choice depends on the key alone: if the first key exists but lacks "Home", the second is
    // not tried.
    if (!settingKeyExists(SettingsRoot::LocalMachine, installKey)) installKey = "Software\\Orvel\\Install";
    return readSetting(SettingsRoot::LocalMachine, installKey, "Home", capacity, home);
}
