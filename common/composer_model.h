// What both composers keep of the package they build, without any window: the package path,
// the modified flag, the list, and the operations the composer window runs on them. Each
// program derives its model from ComposerModel and adds its table (card rows, template rows),
// its reader and its writer; the window and the command-line tool work through this class.
#pragma once

#include "common/composer_list.h"
#include "common/composer_messages.h"
#include "common/value.h"

#include <QString>

namespace lumenset {

// A header value as the properties dialog gives it back: the stored value itself while its text
// is unchanged, so that an untouched header keeps its bytes; otherwise the new text.
Value HeaderValueFromDialog(const Value &stored, const QString &text);

class ComposerModel {
public:
    virtual ~ComposerModel() = default;

    const QString &packagePath() const { return m_packagePath; }
    void setPackagePath(const QString &path) { m_packagePath = path; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    const ComposerList &list() const { return m_list; }

    // New: no path, no rows, an empty list, not modified.
    void reset();

    // Open: the package at `path` becomes the package, its rows the table and the list, and
    // the modified flag is cleared. A package that cannot be read gives false and the message
    // to show, and leaves an untitled package with nothing listed, so that no later save
    // replaces a file that could not be read. By default the package is read as an added
    // file is (the card composer's packages).
    virtual bool load(const QString &path, ComposerMessage *failure);

    // Appends the rows that the file brings (all cards of a card package, one template of a
    // database file) and their list entries. False with the message to show when the file
    // cannot be read; nothing is added then.
    virtual bool add(const QString &path, ComposerMessage *failure) = 0;

    // Writes the listed rows, in list order, to the package path. On failure the package
    // file, its backup and the model are as they were, and `failure` says why.
    virtual bool write(ComposerMessage *failure) = 0;

    // The title of a row of the table.
    virtual QString title(int row) const = 0;

    // Rename: the row's title and the entry's text become `text`, exactly as given; the entry
    // keeps its place. The package is marked modified.
    void rename(int index, const QString &text);

    // Delete: the entry leaves the list (its row stays in the table, unused). The package is
    // marked modified.
    void remove(int index);

protected:
    // Empties the program's table.
    virtual void clearTable() = 0;
    virtual void setTitle(int row, const QString &title) = 0;
    // Adds a list entry for a row.
    int addEntry(const QString &text, int row) { return m_list.add(text, row); }
    int appendEntry(const QString &text, int row) { return m_list.append(text, row); }

private:
    QString m_packagePath;
    bool m_modified = false;
    ComposerList m_list;
};

} // namespace lumenset
