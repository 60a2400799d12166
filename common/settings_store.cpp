/*
 * Reads and writes string settings in a per-application INI file in the user's scope, opening a
 * fresh QSettings for each call; SetSettingsFolder changes where QSettings objects made after it
 * look.
 */
#include "common/settings_store.h"

#include <QSettings>

namespace lumenset {

QString GetSetting(const QString &application, const QString &section, const QString &key,
                   const QString &defaultValue)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"), application);
    store.beginGroup(section);
    const QVariant v = store.value(key);
    // Only a missing key gives the default; a stored empty value comes back empty.
    if (!v.isValid())
        return defaultValue;
    return v.toString();
}

bool SaveSetting(const QString &application, const QString &section, const QString &key,
                 const QString &value)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"), application);
    if (!store.isWritable())
        return false;
    store.beginGroup(section);
    store.setValue(key, value);
    store.endGroup();
    store.sync();
    // sync() writes the file now, so the status tells the caller whether the write failed.
    return store.status() == QSettings::NoError;
}

void SetSettingsFolder(const QString &folder)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

} // namespace lumenset
