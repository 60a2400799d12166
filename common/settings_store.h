// The per-user settings store: text values by application, section and key, kept in an INI file
// of the user's configuration folder (organisation "Orvane").
#pragma once

#include <QString>

namespace lumenset {

// The stored text, or `defaultValue` when nothing is stored. Reading never fails.
QString GetSetting(const QString &application, const QString &section, const QString &key,
                   const QString &defaultValue = QString());

// Writes one value and flushes it to disk; false when the store cannot be written.
bool SaveSetting(const QString &application, const QString &section, const QString &key,
                 const QString &value);

// Moves the store to another folder (tests point it at a temporary folder).
void SetSettingsFolder(const QString &folder);

} // namespace lumenset
