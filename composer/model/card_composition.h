// The card composer's package, without any window: the card table, the list and the package
// operations (adding the cards of a package, opening, writing). The window of korvel and the
// command-line tool's "compose" work through it.
#pragma once

#include "common/composer_model.h"
#include "common/value.h"

#include <QList>
#include <QString>

#include <optional>

namespace lumenset {

// One card brought in: where its chunk lies and the five header values the composed package
// gives it. The chunk's data stays in the source file until the package is written.
struct CardRow {
    QString sourceFile; // full path of the package the card is read from
    int chunk = 1;      // the card's number in that package, from 1
    Value FileTitle;
    Value FileDescript;
    Value FileCreator;
    Value FileJunre;
    Value FilePict;
    // False for the one card with empty values that a package of only its six signature bytes
    // lists: it has no chunk, and writing it adds nothing.
    bool hasData = true;
};

// Where the entries of added cards go: in title order (the composer's list), or after the last
// entry (the command-line tool, which writes the cards in the order it is given them).
enum class EntryPlace { TitleOrder, AtEnd };

class CardComposition : public ComposerModel {
public:
    // CardAdd: every card of the package at `path`, a row and a list entry each, in title
    // order. A file that is not a card package is refused with message 3; one that cannot be
    // read or is damaged with 5, 4 or 8 (ReadFailureMessage); nothing is added then.
    bool add(const QString &path, ComposerMessage *failure) override;

    // As add, for card `card` alone when given, and with the entries placed as asked.
    bool addCards(const QString &path, std::optional<int> card, EntryPlace place, ComposerMessage *failure);

    // PackageWrite: "QKX100", then for each list entry from the top the row's header values and
    // the data of its chunk, copied byte for byte from the source file as it is now. The
    // package is replaced through the safe file writer, keeping the previous package under its
    // backup name. Afterwards every written card is read from the new package (its path and
    // its place there) and the package is no longer modified. Any failure (a source that is gone
    // or changed, a full disk, a folder that cannot be written) is message 8 with the reason,
    // and leaves the package, its backup and this model as they were.
    bool write(ComposerMessage *failure) override;

    QString title(int row) const override { return m_rows.at(row).FileTitle.toText(); }

    const QList<CardRow> &rows() const { return m_rows; }
    const CardRow &row(int row) const { return m_rows.at(row); }

    // The properties dialog's values taken back into a row; the title is not among them (it
    // changes by rename). The package is marked modified.
    void setDescription(int row, const Value &descript, const Value &creator, const Value &junre, const Value &pict);

protected:
    void clearTable() override { m_rows.clear(); }
    void setTitle(int row, const QString &title) override { m_rows[row].FileTitle = Value::text(title); }

private:
    QList<CardRow> m_rows;
};

// The name the previous package is kept under: the file name's extension replaced by "bak"
// ("Sample.qkx" gives "Sample.bak"); a name without an extension gets ".bak".
QString BackupNameOf(const QString &path);

} // namespace lumenset
