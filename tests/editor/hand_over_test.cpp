/*
 * Tests the hand-over file, which carries a document's card column to another document through a
 * file in the temporary directory. The fixture points TMPDIR at a temporary folder of the test's
 * own and restores it afterwards, so the path built by file() lies inside that folder. makeCard
 * puts one label item and a merge-field table into the card slots. The tests cover four things: a
 * round trip that replaces only the card slots, a byte-identical rewrite, refusal of malformed
 * files without any change, and a link at the file's name that is never followed.
 */
#include "editor/document/hand_over.h"

#include "common/temp_files.h"
#include "common/value_codec.h"
#include "editor/document/doc_state.h"
#include "editor/document/merge_fields.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"
#include "package_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace {

// Each test has a temporary folder of its own.
class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // The old value is saved first so TearDown can restore it and later tests see the usual
        // temporary directory.
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        ResetDocState(m_doc, m_items);
    }
    void TearDown() override { qputenv("TMPDIR", m_oldTmp); }

    QString file() const { return TempDirectory() + HandOverFileName(); }

    // A card with a label and a merge-field table, put into card slot 5 as a hand-back does.
    void makeCard()
    {
        // In a freshly reset document the first item gets id 1, which is the cell read back after
        // the hand-over.
        const qint16 id = NodeCreate(m_doc, m_items, ItemKind::Label, 100, 200, 1500, 600);
        m_items.setCell(id, ItemColumn::Caption, Value::text(u"[氏名]様"_s));
        m_doc.card(CardSlot::MergeFields) = ListToTable({{u"氏名"_s, u"氏名"_s, u"NAME"_s}});
        // The item table has to be copied into its card slot because only the card column is
        // handed over; edits made to m_items after this are not carried.
        m_doc.card(CardSlot::ItemTable) = m_items.toValue();
    }

    QTemporaryDir m_tmp;
    QByteArray m_oldTmp;
    DocState m_doc;
    ItemTable m_items;
};

TEST_F(HandOverTest, CardGoesAndComesBackWhileTheEditorSlotsStay)
{
    makeCard();
    FileError error;
    ASSERT_TRUE(WriteHandOverFile(m_doc, &error)) << error.description.toStdString();
    const QByteArray written = ReadFile(file());
    const Value table = DecodeValue(written).value();
    // The file holds a table of 33 rows (0 to 32) and two columns: column 0 is left empty and
    // column 1 holds the card.
    EXPECT_EQ(table.upperBound(0), 32);
    EXPECT_EQ(table.upperBound(1), 1);
    EXPECT_TRUE(table.at(CardSlot::NameCounter, 0).isEmpty());
    EXPECT_EQ(table.at(CardSlot::NameCounter, 1), m_doc.card(CardSlot::NameCounter));

    // Another document takes the card and keeps its own origin and settings.
    DocState other;
    ItemTable otherItems;
    ResetDocState(other, otherItems);
    other.editor(EditorSlot::PackagePath) = Value::text(u"/cards/own.qkx"_s);
    other.editor(EditorSlot::Zoom) = Value::text(u"150"_s);
    QString reason;
    // Reading also rebuilds otherItems from the card's item-table slot, which is why its caption
    // can be checked below.
    ASSERT_TRUE(ReadHandOverFile(other, otherItems, &reason)) << reason.toStdString();
    for (int slot = 0; slot < DocState::kSlots; ++slot)
        EXPECT_EQ(other.card(slot), m_doc.card(slot)) << "card slot " << slot;
    EXPECT_EQ(otherItems.cell(1, ItemColumn::Caption), Value::text(u"[氏名]様"_s));
    EXPECT_EQ(other.editor(EditorSlot::PackagePath), Value::text(u"/cards/own.qkx"_s));
    EXPECT_EQ(other.editor(EditorSlot::Zoom), Value::text(u"150"_s));

    // Handing it back unchanged writes the very same bytes.
    other.card(CardSlot::ItemTable) = otherItems.toValue();
    ASSERT_TRUE(WriteHandOverFile(other, &error));
    EXPECT_EQ(ReadFile(file()), written);
}

TEST_F(HandOverTest, AFileWithoutACardIsRefusedAndChangesNothing)
{
    makeCard();
    // The cases are a missing file, empty or undecodable bytes, a value that is not a table, a
    // table with only column 0, a table with too few rows, and a full-size table whose item-table
    // slot is empty.
    const std::vector<std::pair<const char *, std::optional<QByteArray>>> cases = {
        {"missing", std::nullopt},
        {"empty", QByteArray()},
        {"not a value", QByteArray("\xff\xff\x01\x02", 4)},
        {"a text", EncodeValue(Value::text(u"card"_s)).value()},
        {"column 0 alone", EncodeValue(Value::table(ArrayDim{33, 0}, ArrayDim{1, 0})).value()},
        {"too few slots", EncodeValue(Value::table(ArrayDim{20, 0}, ArrayDim{2, 0})).value()},
        {"no item table", EncodeValue(Value::table(ArrayDim{33, 0}, ArrayDim{2, 0})).value()},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        QFile::remove(file());
        if (bytes) {
            ASSERT_TRUE(WriteFile(file(), *bytes));
        }
        // Each case works on copies, so that every attempt starts from the same card and is
        // compared against the untouched originals.
        DocState doc = m_doc;
        ItemTable items = m_items;
        QString reason;
        EXPECT_FALSE(ReadHandOverFile(doc, items, &reason));
        EXPECT_FALSE(reason.isEmpty());
        for (int slot = 0; slot < DocState::kSlots; ++slot)
            EXPECT_EQ(doc.card(slot), m_doc.card(slot));
        EXPECT_EQ(items.toValue(), m_items.toValue());
    }
}

TEST_F(HandOverTest, AFileOfTheNameThatIsALinkIsNotFollowed)
{
    makeCard();
    const QString target = m_tmp.filePath(u"elsewhere"_s);
    ASSERT_TRUE(WriteFile(target, "keep"));
    // A link at the hand-over name points to another file whose content must survive.
    ASSERT_TRUE(QFile::link(target, file()));
    FileError error;
    EXPECT_FALSE(WriteHandOverFile(m_doc, &error));
    EXPECT_EQ(ReadFile(target), QByteArray("keep"));
    QString reason;
    EXPECT_FALSE(ReadHandOverFile(m_doc, m_items, &reason));
}

} // namespace
