/*
 * Tests the document-level card operations against real files in a temporary folder. They cover
 * opening a card into the document state and live item table, and reporting open and save failures
 * as messages. They also cover asking before storing texts that cannot be kept, and writing and
 * reading the exchange file in the temporary directory. Each test checks what the recording
 * presenter was shown, and queues its answers before any call that asks a question.
 */
#include "editor/document/card_document.h"

#include "common/message_box.h"
#include "common/temp_files.h"
#include "editor/document/card_package.h"
#include "editor/document/doc_state.h"
#include "editor/document/exchange_file.h"
#include "package_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

class CardDocumentTest : public ::testing::Test {
protected:
    // Every test starts from a reset document and table whose title is "before", so a failed open
    // can be spotted by that title surviving.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ResetDocState(m_doc, m_items);
        m_doc.editor(EditorSlot::FileTitle) = Value::text(u"before"_s);
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // The card number goes into its editor slot as a 16-bit integer, the type the slot holds,
    // before OpenCard reads both slots.
    OpenResult open(const QString &package, int card)
    {
        m_doc.editor(EditorSlot::PackagePath) = Value::text(package);
        m_doc.editor(EditorSlot::CardNumber) = Value::int16(qint16(card));
        return OpenCard(m_doc, m_items);
    }

    QTemporaryDir m_dir;
    DocState m_doc;
    ItemTable m_items;
    // Declared before m_scope, which takes its address, so the presenter is built first and
    // outlives the scope.
    RecordingMessagePresenter m_messages;
    ScopedMessagePresenter m_scope{&m_messages};
};

TEST_F(CardDocumentTest, OpeningACardRebuildsTheLiveItems)
{
    const QString p = path(u"cards.qkx"_s);
    // Card 2 is given three items, so the table gets four rows and the last is item 3, named B3.
    ASSERT_TRUE(WriteFile(p, PackageBytes({ChunkBytes(u"one"_s, CardData(u"A"_s)), ChunkBytes(u"two"_s, CardData(u"B"_s, 3))})));
    ASSERT_EQ(open(p, 2), OpenResult::Opened);
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_EQ(m_items.rowCount(), 4);
    EXPECT_EQ(m_items.cell(3, ItemColumn::ItemName), Value::text(u"B3"_s));
    EXPECT_EQ(m_items.cell(3, ItemColumn::FontEscape), Value::int16(0)); // filled in for an older card
    EXPECT_EQ(m_doc.editor(EditorSlot::FileTitle), Value::text(u"two"_s));
    // The name counter is left at 4, one past the three items read.
    EXPECT_EQ(m_doc.card(CardSlot::NameCounter), Value::int16(4));
}

TEST_F(CardDocumentTest, FailuresToOpenAreReportedAndChangeNothing)
{
    const QString text = path(u"notes.qkx"_s);
    ASSERT_TRUE(WriteFile(text, "just some notes\n"));
    const QString future = path(u"future.qkx"_s);
    // Version text "200" is one the reader does not know, so it is treated like a file that is not
    // a package, without a message.
    ASSERT_TRUE(WriteFile(future, PackageBytes({ChunkBytes(u"a"_s, CardData(u"A"_s))}, "200")));
    const QString damaged = path(u"damaged.qkx"_s);
    // Cutting the only chunk to 40 bytes leaves a package whose card cannot be read.
    ASSERT_TRUE(WriteFile(damaged, PackageBytes({ChunkBytes(u"a"_s, CardData(u"A"_s)).left(40)})));
    const QString missing = path(u"missing.qkx"_s);
    const QString noFolder = path(u"nowhere/x.qkx"_s);

    const struct {
        const char *name;
        QString package;
        OpenResult result;
        QString messageStart; // empty: no message
    } cases[] = {
        {"not a package", text, OpenResult::NotRecognised, text + u"\n認識できない形式です。"_s},
        {"unknown version", future, OpenResult::NotRecognised, QString()},
        {"damaged", damaged, OpenResult::Failed, damaged},
        {"missing file", missing, OpenResult::Failed, missing + u"\nファイルが見つかりません。"_s},
        {"missing folder", noFolder, OpenResult::Failed, noFolder + u"\nパスが見つかりません。"_s},
    };
    // Taken once, since every case must leave the same table behind.
    const Value tableBefore = m_items.toValue();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that each case counts only its own messages.
        m_messages.shown.clear();
        EXPECT_EQ(open(c.package, 1), c.result);
        if (c.messageStart.isEmpty()) {
            EXPECT_TRUE(m_messages.shown.empty());
        } else {
            ASSERT_EQ(m_messages.shown.size(), 1u);
            EXPECT_TRUE(m_messages.shown[0].text.startsWith(c.messageStart)) << m_messages.shown[0].text.toStdString();
        }
        EXPECT_EQ(m_doc.editor(EditorSlot::FileTitle), Value::text(u"before"_s));
        EXPECT_EQ(m_items.toValue(), tableBefore);
    }
    // File-level failures end in the fixed text of message 5.
    open(missing, 1);
    EXPECT_TRUE(m_messages.shown.back().text.endsWith(u"このﾌｧｲﾙを開くことができません。"_s));
}

// A path in a folder that does not exist cannot be saved. Its one message uses the exclamation
// icon. Saving to an existing folder then adds no message, and the file it makes opens again.
TEST_F(CardDocumentTest, SavingReportsFailuresAsMessageTen)
{
    m_doc.editor(EditorSlot::PackagePath) = Value::text(path(u"gone/x.qkx"_s));
    m_doc.editor(EditorSlot::CardNumber) = Value::int16(1);
    EXPECT_FALSE(SaveCard(m_doc));
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].icon, MessageIcon::Exclamation);
    EXPECT_FALSE(m_messages.shown[0].text.isEmpty());

    m_doc.editor(EditorSlot::PackagePath) = Value::text(path(u"new.qkx"_s));
    EXPECT_TRUE(SaveCard(m_doc));
    EXPECT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(open(path(u"new.qkx"_s), 1), OpenResult::Opened);
}

TEST_F(CardDocumentTest, TextsThatCannotBeStoredAreConfirmedFirst)
{
    // The reset document holds nothing that needs asking about, so the check passes without a
    // question.
    EXPECT_TRUE(ConfirmUnmappableTexts(m_doc));
    EXPECT_TRUE(m_messages.shown.empty());

    m_doc.editor(EditorSlot::FileTitle) = Value::text(u"お寿司🍣"_s);
    ItemTable items;
    items.addRow();
    items.setCell(1, ItemColumn::Caption, Value::text(u"café"_s));
    // The item table is placed in the document's card slot, not in m_items, because the check
    // reads the texts from the document.
    m_doc.card(CardSlot::ItemTable) = items.toValue();

    m_messages.queueAnswer(kResultNo);
    EXPECT_FALSE(ConfirmUnmappableTexts(m_doc));
    ASSERT_EQ(m_messages.shown.size(), 1u);
    // The characters that cannot be stored, é from the caption and 🍣 from the title, appear
    // together in the question.
    EXPECT_TRUE(m_messages.shown[0].text.contains(u"é🍣"_s)) << m_messages.shown[0].text.toStdString();
    m_messages.queueAnswer(kResultYes);
    EXPECT_TRUE(ConfirmUnmappableTexts(m_doc));
}

TEST_F(CardDocumentTest, TextsReadWithReplacementsAreConfirmedFirst)
{
    // Two texts read earlier had characters replaced; the question gives that count and the
    // character put in their place.
    m_doc.setReplacedTexts(2);
    m_messages.queueAnswer(kResultNo);
    EXPECT_FALSE(ConfirmUnmappableTexts(m_doc));
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(m_messages.shown[0].text.contains(u"2 個"_s)) << m_messages.shown[0].text.toStdString();
    EXPECT_TRUE(m_messages.shown[0].text.contains(u"\"・\""_s));
    m_messages.queueAnswer(kResultYes);
    EXPECT_TRUE(ConfirmUnmappableTexts(m_doc));
}

TEST_F(CardDocumentTest, ExchangeFileHoldsSlotsByColumns)
{
    // Only the file name is passed; reads and writes resolve it inside TempDirectory().
    const QString name = QFileInfo(NewTempFileName()).fileName();
    m_doc.card(CardSlot::NameCounter) = Value::int16(7);
    m_doc.editor(EditorSlot::FileTitle) = Value::text(u"渡す"_s);
    FileError error;
    ASSERT_TRUE(WriteExchangeFile(m_doc, {1, 2}, name, &error)) << error.description.toStdString();
    const QByteArray bytes = ReadFile(TempDirectory() + name);
    // A table of values: two dimensions, (3 columns, from 0) listed first, then (33 slots, from 0).
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("0c200200" "03000000" "00000000" "21000000" "00000000")));

    Value read;
    ASSERT_TRUE(ReadExchangeFile(read, name, &error));
    // Column 1 carries the card slots and column 2 the editor slots, while column 0 stays empty.
    EXPECT_EQ(read.at(CardSlot::NameCounter, 1), Value::int16(7));
    EXPECT_EQ(read.at(EditorSlot::FileTitle, 2), Value::text(u"渡す"_s));
    EXPECT_TRUE(read.at(CardSlot::NameCounter, 0).isEmpty());

    // A shorter table written over a longer one leaves no old tail behind.
    ASSERT_TRUE(WriteExchangeFile(m_doc, {}, name, &error));
    // The file's size equals the encoded empty-column table, so rewriting it truncated the longer
    // file.
    EXPECT_EQ(ReadFile(TempDirectory() + name).size(), Encoded(ExchangeTable(m_doc, {})).size());

    DeleteTempFile(name);
    EXPECT_FALSE(QFile::exists(TempDirectory() + name));
    ASSERT_TRUE(ReadExchangeFile(read, name, &error)); // missing: an empty value
    EXPECT_TRUE(read.isEmpty());
}

TEST_F(CardDocumentTest, ExchangeFileRefusesALinkPlacedUnderItsName)
{
    const QString name = QFileInfo(NewTempFileName()).fileName();
    const QString target = path(u"victim.txt"_s);
    ASSERT_TRUE(WriteFile(target, "keep me"));
    QFile::remove(TempDirectory() + name);
    // A symbolic link now stands at the exchange file's name, pointing to a file in the test
    // folder.
    ASSERT_TRUE(QFile::link(target, TempDirectory() + name));
    FileError error;
    EXPECT_FALSE(WriteExchangeFile(m_doc, {0, 1}, name, &error));
    // The write fails and the linked file keeps its content.
    EXPECT_EQ(ReadFile(target), QByteArray("keep me"));
    QFile::remove(TempDirectory() + name);
}

// A new name is created at once as an empty file in the temporary directory, with the prefix VAV
// and an optional extension. Names are deleted by file name alone.
TEST(TempFiles, NamesAreFreshAndCreatedForTheUser)
{
    const QString a = NewTempFileName();
    const QString b = NewTempFileName(u"wmf"_s);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(u"VAV"_s));
    EXPECT_TRUE(b.endsWith(u".wmf"_s));
    EXPECT_TRUE(a.startsWith(TempDirectory()));
    EXPECT_EQ(QFileInfo(a).size(), 0);
    DeleteTempFile(QFileInfo(a).fileName());
    DeleteTempFile(QFileInfo(b).fileName());
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(b));
    DeleteTempFile(u"../etc/passwd"_s); // never reaches outside the temporary folder
}

} // namespace
