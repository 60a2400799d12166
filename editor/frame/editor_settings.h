// The card editor's settings: editor slots 13 to 22 of the document record mirror keys of the
// settings store (application "Orvane", section "Card Editor") while the program runs.
#pragma once

#include "editor/document/doc_state.h"

#include <QStringList>

#include <array>
#include <optional>

namespace lumenset {

struct SettingKey {
    QString section;
    QString key; // empty: the slot is not a setting
};

using SettingKeyTable = std::array<SettingKey, DocState::kSlots>;

QString SettingsApplication(); // "Orvane"
QString EditorSection();       // "Card Editor"
QString InstalledVersionText(); // "33.24"

// Keys for slots 13 to 22; every other entry empty.
SettingKeyTable DefineSettingKeys();

// Puts the defaults into editor slots 13 to 22, then the stored text of each.
void LoadSettings(DocState &doc);

// Placement texts of the three windows, recorded only while the main window is in the
// normal state.
struct WindowPlacements {
    QString main;
    QString prop;
    QString item;
};

// Writes the settings, `InstalledDirectory` (`programFolder`), `InstalledVersion` and the
// recent-file entries (File1 to File<n>). Stops at the first failure and returns false.
bool SaveSettings(DocState &doc, const std::optional<WindowPlacements> &placements,
                  const QString &programFolder, const QStringList &recentEntries);

// Writes `InstalledDirectory` (`programFolder`), where the card composer finds the editor; the
// editor does this at start-up as well as at exit.
bool SaveInstalledDirectory(const QString &programFolder);

// The text a setting is stored as: a Boolean as "-1" or "0", a number in plain decimal
// form with a point, anything else as its text.
QString SettingText(const Value &value);

// The folder a program runs from, as `InstalledDirectory` stores it: no trailing separator
// unless it is the root.
QString InstalledDirectoryText(const QString &folder);

} // namespace lumenset
