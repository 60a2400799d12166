/*
 * Keeps the recent-card list newest first and turns its entries into paths, card numbers and menu
 * captions. load replaces the list from the settings store, and add reorders it in memory only.
 */
#include "editor/frame/recent_files.h"

#include "common/path_routines.h"
#include "common/settings_store.h"
#include "common/text_routines.h"
#include "editor/frame/editor_settings.h"

namespace lumenset {

using namespace Qt::StringLiterals;

QString RecentFileList::EntryFor(const QString &packagePath, int cardNumber)
{
    // Package "a.pkg" and card 3 give "a.pkg :3", which PathOf and CardOf split back at the last "
    // :".
    return packagePath + u" :"_s + QString::number(cardNumber);
}

// The entry splits at its last " :", since a Linux file name may hold " :" itself.
QString RecentFileList::PathOf(const QString &entry)
{
    const qsizetype at = entry.lastIndexOf(u" :"_s);
    return at < 0 ? entry : entry.left(at);
}

int RecentFileList::CardOf(const QString &entry)
{
    const qsizetype at = entry.lastIndexOf(u" :"_s);
    bool ok = false;
    const int card = at < 0 ? 0 : entry.mid(at + 2).toInt(&ok);
    // An entry without " :", or whose number does not read, gives card 1.
    return ok ? card : 1;
}

void RecentFileList::add(const QString &entry)
{
    m_entries.removeAll(entry);
    m_entries.prepend(entry);
    while (m_entries.size() > kMaxEntries)
        m_entries.removeLast();
}

void RecentFileList::load()
{
    m_entries.clear();
    for (int i = 1; i <= kMaxEntries; ++i) {
        const QString entry = GetSetting(SettingsApplication(), EditorSection(), u"File"_s + QString::number(i));
        // A gap ends the reading, so entries stored after an empty File slot are not loaded.
        if (entry.isEmpty())
            break;
        m_entries.append(entry);
    }
}

QString RecentFileList::caption(int position, const QString &folder) const
{
    if (position < 1 || position > m_entries.size())
        return QString();
    return u"&"_s + QString::number(position) + u" "_s + ShortenPath(m_entries.at(position - 1), folder);
}

} // namespace lumenset
