// The four most recent cards: entries "<package path> :<card number>", newest first, kept in
// the settings store as File1 to File4.
#pragma once

#include <QString>
#include <QStringList>

namespace lumenset {

class RecentFileList {
public:
    static constexpr int kMaxEntries = 4;

    static QString EntryFor(const QString &packagePath, int cardNumber);
    // The path and card number of an entry (split at " :", both trimmed); card 1 when the
    // number does not read.
    static QString PathOf(const QString &entry);
    static int CardOf(const QString &entry);

    // Puts the entry at the front, removing an identical one; the oldest drops past four.
    void add(const QString &entry);
    // Reads File1, File2, … until one is missing or empty.
    void load();
    const QStringList &entries() const { return m_entries; }
    // The menu caption of position i (1-based): "&i " and the entry shortened for `folder`.
    QString caption(int position, const QString &folder) const;

private:
    QStringList m_entries;
};

} // namespace lumenset
