// The lumenset program run as a process on packages in a temporary folder.
#include "../editor/package_fixture.h"
#include "lumenset_process.h"

#include "editor/document/card_document.h"
#include "editor/document/doc_state.h"
#include "editor/items/item_table.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

// Each test gets a two-card package at version "000": card 1 "宛名" with values added to slots 9, 12
// and 13, and card 2 "はがき" built with CardData(u"B", 2).
class LumensetCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_package = QDir(m_dir.path()).filePath(u"カード集.qkx"_s);
        Value first = CardData(u"A"_s);
        // A text-typed list, four raw bytes and a list of mixed kinds give
        // DumpKeepsEveryValuesType one value of each kind to find in the JSON.
        first.set(9, Value::list(0, 2, ValueKind::Text));
        first.set(12, Value::bytes(QByteArray("BM\0\1", 4)));
        first.set(13, Value::list0({Value::real(1.5), Value::boolean(true), Value::null(), Value::single(0.25f)}));
        ASSERT_TRUE(WriteFile(m_package, PackageBytes({ChunkBytes(u"宛名"_s, first), ChunkBytes(u"はがき"_s, CardData(u"B"_s, 2))}, "000")));
    }

    // Failures are recorded with EXPECT, so a failed run or bad JSON yields an empty object and
    // the caller's lookups fail rather than stopping the test here.
    QJsonObject dump(const QStringList &extra = {})
    {
        const ProcessRun r = Lumenset(QStringList{u"dump"_s, m_package} + extra);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        return doc.object();
    }

    QTemporaryDir m_dir;
    QString m_package;
};

TEST_F(LumensetCli, ListsCardsWithTitlesAndLengths)
{
    const ProcessRun r = Lumenset({u"list"_s, m_package});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Each card gives one line of tab-separated number, title and length; section 2 is the length.
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u"1\t宛名\t"_s));
    EXPECT_TRUE(lines[1].startsWith(u"2\tはがき\t"_s));
    EXPECT_GT(lines[1].section(u'\t', 2).toInt(), 0);
}

TEST_F(LumensetCli, DumpShowsTheDocumentPropertiesTheEditorSaved)
{
    // A card saved with its properties and a preview picture (bytes of any image file).
    DocState doc;
    ItemTable items;
    ResetDocState(doc, items);
    // Four fixed bytes, then i * 7 cut to a char for 300 steps, so the picture spans many byte
    // values for the base64 round trip.
    QByteArray picture("\xD7\xCD\xC6\x9A", 4);
    for (int i = 0; i < 300; ++i)
        picture.append(char(i * 7));
    const QString path = QDir(m_dir.path()).filePath(u"props.qkx"_s);
    doc.editor(EditorSlot::PackagePath) = Value::text(path);
    doc.editor(EditorSlot::CardNumber) = Value::int16(1);
    doc.editor(EditorSlot::FileTitle) = Value::text(u"年賀状"_s);
    doc.editor(EditorSlot::FileJunre) = Value::text(u"アドレス : はがきと封筒"_s);
    doc.editor(EditorSlot::FileCreator) = Value::text(u"山田"_s);
    doc.editor(EditorSlot::FileDescript) = Value::text(u"一行目\r\n二行目"_s);
    doc.editor(EditorSlot::FilePict) = Value::bytes(picture);
    // The file does not exist yet, so the saved card becomes card 1 of a new package.
    ASSERT_TRUE(SaveCard(doc, PackageWriteMode::ThisCardAlone));

    // dump() reads m_package, so this points it at the new file.
    m_package = path;
    const QJsonObject header = dump()[u"cards"_s].toArray()[0][u"header"_s].toObject();
    EXPECT_EQ(header[u"FileTitle"_s].toObject()[u"value"_s].toString(), u"年賀状"_s);
    EXPECT_EQ(header[u"FileJunre"_s].toObject()[u"value"_s].toString(), u"アドレス : はがきと封筒"_s);
    EXPECT_EQ(header[u"FileCreator"_s].toObject()[u"value"_s].toString(), u"山田"_s);
    EXPECT_EQ(header[u"FileDescript"_s].toObject()[u"value"_s].toString(), u"一行目\r\n二行目"_s);
    // Binary header values appear under "base64" and must decode to the exact picture bytes.
    EXPECT_EQ(QByteArray::fromBase64(header[u"FilePict"_s].toObject()[u"base64"_s].toString().toLatin1()), picture);

    // Opened again, the card has the same picture bytes.
    DocState again;
    ItemTable againItems;
    ResetDocState(again, againItems);
    again.editor(EditorSlot::PackagePath) = Value::text(path);
    again.editor(EditorSlot::CardNumber) = Value::int16(1);
    // Opening the card from the same path and number must give back the picture and title that
    // were saved.
    ASSERT_EQ(OpenCard(again, againItems), OpenResult::Opened);
    EXPECT_EQ(again.editor(EditorSlot::FilePict).byteData(), picture);
    EXPECT_EQ(again.editor(EditorSlot::FileTitle), Value::text(u"年賀状"_s));
}

TEST_F(LumensetCli, DumpKeepsEveryValuesType)
{
    // With --card 1 the dump holds only that card.
    const QJsonObject root = dump({u"--card"_s, u"1"_s});
    EXPECT_EQ(root[u"signature"_s].toString(), u"QKX"_s);
    EXPECT_EQ(root[u"version"_s].toString(), u"000"_s);
    const QJsonArray cards = root[u"cards"_s].toArray();
    ASSERT_EQ(cards.size(), 1);
    const QJsonObject header = cards[0][u"header"_s].toObject();
    EXPECT_EQ(header[u"FileTitle"_s].toObject()[u"value"_s].toString(), u"宛名"_s);
    EXPECT_EQ(header[u"FilePict"_s].toObject()[u"type"_s].toString(), u"empty"_s);
    EXPECT_GT(header[u"ChunkLength"_s].toInt(), 0);

    const QJsonObject data = cards[0][u"data"_s].toObject();
    EXPECT_EQ(data[u"of"_s].toString(), u"variant"_s);
    // The card data is a variant list whose first dimension has 33 elements.
    EXPECT_EQ(data[u"dims"_s].toArray()[0].toObject()[u"count"_s].toInt(), 33);
    const QJsonArray slots = data[u"values"_s].toArray();
    EXPECT_EQ(slots[0].toObject()[u"type"_s].toString(), u"empty"_s);
    EXPECT_EQ(slots[6].toObject()[u"type"_s].toString(), u"i16"_s);
    EXPECT_EQ(slots[9].toObject()[u"of"_s].toString(), u"text"_s);
    // "Qk0AAQ==" is the base64 of the four bytes "BM\0\1" set in SetUp.
    EXPECT_EQ(slots[12].toObject()[u"base64"_s].toString(), u"Qk0AAQ=="_s);
    const QJsonArray mixed = slots[13].toObject()[u"values"_s].toArray();
    EXPECT_EQ(mixed[0].toObject()[u"type"_s].toString(), u"f64"_s);
    EXPECT_EQ(mixed[0].toObject()[u"value"_s].toDouble(), 1.5);
    EXPECT_EQ(mixed[1].toObject()[u"value"_s].toBool(), true);
    EXPECT_EQ(mixed[2].toObject()[u"type"_s].toString(), u"null"_s);
    EXPECT_EQ(mixed[3].toObject()[u"type"_s].toString(), u"f32"_s);
    // The item table: properties first, items second.
    const QJsonArray dims = slots[5].toObject()[u"dims"_s].toArray();
    EXPECT_EQ(dims[0].toObject()[u"count"_s].toInt(), 65);
    EXPECT_EQ(dims[1].toObject()[u"count"_s].toInt(), 2);
}

TEST_F(LumensetCli, ResaveFillsNewPropertiesAndKeepsTheRest)
{
    const QJsonObject before = dump();
    const ProcessRun r = Lumenset({u"resave"_s, m_package, u"--card"_s, u"2"_s});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject after = dump();

    // Resave turns the package version from "000" into "100".
    EXPECT_EQ(after[u"version"_s].toString(), u"100"_s);
    // Card 1's whole JSON must be equal, so resaving card 2 does not touch it.
    EXPECT_EQ(after[u"cards"_s].toArray()[0], before[u"cards"_s].toArray()[0]); // card 1 untouched
    QJsonArray table = after[u"cards"_s].toArray()[1][u"data"_s][u"values"_s].toArray()[5][u"values"_s].toArray();
    QJsonArray old = before[u"cards"_s].toArray()[1][u"data"_s][u"values"_s].toArray()[5][u"values"_s].toArray();
    // Card 2's table has 65 * 3 cells, read as id * 65 + prop, so the loop checks ids 1 and 2 and
    // skips id 0.
    ASSERT_EQ(table.size(), 65 * 3);
    for (int id = 1; id <= 2; ++id) {
        for (int prop = 0; prop < 65; ++prop) {
            const QJsonValue cell = table[id * 65 + prop];
            // Properties 41 to 43 must hold int16 0 after resave; every other cell must equal its
            // value before.
            if (prop >= 41 && prop <= 43)
                EXPECT_EQ(cell.toObject(), (QJsonObject{{u"type"_s, u"i16"_s}, {u"value"_s, 0}})) << id << ' ' << prop;
            else
                EXPECT_EQ(cell, old[id * 65 + prop]) << id << ' ' << prop;
        }
    }
}

TEST_F(LumensetCli, ErrorsPrintTheMessageAndFail)
{
    const QString text = QDir(m_dir.path()).filePath(u"notes.qkx"_s);
    ASSERT_TRUE(WriteFile(text, "hello"));
    // Wrong format, missing file, a card number past the end, resave without --card and an unknown
    // command each must exit nonzero with the given text in stderr.
    const struct {
        QStringList args;
        QString inError;
    } cases[] = {
        {{u"list"_s, text}, u"認識できない形式です。"_s},
        {{u"dump"_s, QDir(m_dir.path()).filePath(u"missing.qkx"_s)}, u"このﾌｧｲﾙを開くことができません。"_s},
        {{u"dump"_s, m_package, u"--card"_s, u"3"_s}, u"ｶｰﾄﾞ 3"_s},
        {{u"resave"_s, m_package, u"--card"_s, u"7"_s}, u"ｶｰﾄﾞ"_s},
        {{u"resave"_s, m_package}, u"usage"_s},
        {{u"frobnicate"_s}, u"unknown command"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ProcessRun r = Lumenset(c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_TRUE(r.err.contains(c.inError)) << r.err.toStdString();
    }
}

} // namespace
