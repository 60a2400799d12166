/*
 * Keeps an ordered list of text and row pairs: add places entries by Japanese comparison, while
 * append, setText and remove work by index and never reorder the list.
 */
#include "common/composer_list.h"

#include "common/japanese_collation.h"

namespace lumenset {

int ComposerList::add(const QString &text, int row)
{
    int index = 0;
    // A linear scan steps past every entry that compares less than or equal, so a title equal to
    // existing ones goes after all of them.
    while (index < m_entries.size() && CompareJapanese(m_entries.at(index).text, text) <= 0)
        ++index;
    m_entries.insert(index, ComposerEntry{text, row});
    return index;
}

int ComposerList::append(const QString &text, int row)
{
    m_entries.append(ComposerEntry{text, row});
    return int(m_entries.size()) - 1;
}

void ComposerList::setText(int index, const QString &text)
{
    m_entries[index].text = text;
}

void ComposerList::remove(int index)
{
    m_entries.removeAt(index);
}

QList<int> ComposerList::rows() const
{
    QList<int> rows;
    rows.reserve(m_entries.size());
    for (const ComposerEntry &entry : m_entries)
        rows.append(entry.row);
    return rows;
}

} // namespace lumenset
