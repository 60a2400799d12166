// The template composer's package, without any window: the template table, the list and the
// package operations (opening a template package, adding database files, upgrading, writing).
// The window of trillet works through it.
#pragma once

#include "common/composer_model.h"
#include "common/value.h"
#include "template_composer/model/template_package.h"

#include <QList>
#include <QString>

namespace lumenset {

enum class TemplateKind {
    Copied = 1,       // a template of a template package, copied unchanged when written
    FromDatabase = 2, // built from a database file when written
};

struct TemplateRow {
    TemplateKind kind = TemplateKind::FromDatabase;
    QString sourceFile; // the template package (Copied) or the database file, as a full path
    int chunk = 1;      // Copied: the template's number in its package, from 1
    TemplateHeader header; // the six header values; the data length as read (Copied)
};

// Message 10 of the template composer: whether to upgrade from the file found.
constexpr int kTemplateUpgradeQuestion = 10;

class TemplateComposition : public ComposerModel {
public:
    // Open: the templates of the template package at `path`, each a row of kind Copied. A file
    // that is not a template package is message 3; one that cannot be read 5, 4 or 8.
    bool load(const QString &path, ComposerMessage *failure) override;

    // TemplateAdd: a row of kind FromDatabase for the database file at `path`, titled after the
    // file's name. The file is read when the package is written, not here.
    bool add(const QString &path, ComposerMessage *failure) override;

    // PackageWrite: "QKM100", then for each list entry from the top its header values and its
    // data: copied from its package, or rebuilt from its database file. Written through the
    // safe file writer: any failure (a database that is not one: message 3; a file that cannot
    // be read: 5, 4 or 8) stops the write and leaves the package and this model as they were.
    // Afterwards every copied template is read from the new package.
    bool write(ComposerMessage *failure) override;

    QString title(int row) const override { return m_rows.at(row).header.FileTitle.toText(); }

    const QList<TemplateRow> &rows() const { return m_rows; }
    const TemplateRow &row(int row) const { return m_rows.at(row); }

    // TemplateRelink (Upgrade): the row is built from the database file at `path` from now on;
    // its title and other header values stay. The package is marked modified.
    void relink(int row, const QString &path);

    // The properties dialog's values taken back into a row (not the title, which changes by
    // rename). The package is marked modified.
    void setDescription(int row, const Value &descript, const Value &creator, const Value &junre, const Value &memo);

protected:
    void clearTable() override { m_rows.clear(); }
    void setTitle(int row, const QString &title) override { m_rows[row].header.FileTitle = Value::text(title); }

private:
    QList<TemplateRow> m_rows;
};

} // namespace lumenset
