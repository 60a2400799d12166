// The list of a composer's package: one entry per card or template that the package holds,
// each a text (the title) and the row of the composer's table it stands for. Entries are added
// in the Japanese title order; a renamed entry keeps its place, so the list is sorted only as
// far as nothing was renamed. The list, not the table, decides what the package holds and in
// which order it is written.
#pragma once

#include <QList>
#include <QString>

namespace lumenset {

struct ComposerEntry {
    QString text;
    int row = 0;
    bool operator==(const ComposerEntry &) const = default;
};

class ComposerList {
public:
    // Inserts before the first entry whose text sorts after `text` (after equal texts) and
    // returns the entry's index.
    int add(const QString &text, int row);
    // Puts the entry after the last one and returns its index.
    int append(const QString &text, int row);
    // Replaces the text where the entry stands.
    void setText(int index, const QString &text);
    void remove(int index);
    void clear() { m_entries.clear(); }

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const ComposerEntry &at(int index) const { return m_entries.at(index); }
    const QList<ComposerEntry> &entries() const { return m_entries; }
    // The rows of the entries from the top of the list to the bottom.
    QList<int> rows() const;

private:
    QList<ComposerEntry> m_entries;
};

} // namespace lumenset
