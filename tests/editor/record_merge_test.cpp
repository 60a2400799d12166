/*
 * Covers how data-file records are merged into a card. A field is matched to a column by exact and
 * then by loose name comparison, and a connection table can redirect a field to other columns.
 * Bracketed names in captions are replaced with record values, and one record at a time is applied
 * to a copy of the card's items. MatchFields builds the FieldMatch list that both the
 * unmatched-field message and RecordMerge consume. RecordMerge is built once from the card's items
 * and then applied to each record in turn.
 */
#include "editor/merge/record_merge.h"

#include "editor/document/doc_state.h"
#include "editor/document/merge_fields.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

TEST(RecordMerge, FindColumnExactThenIgnoringWidthAndCase)
{
    // The columns mix full-width Latin, half-width katakana and a full-width digit, so loose
    // matching has to bridge character widths.
    const QStringList columns = {u"Name"_s, u"name"_s, u"ＺＩＰ"_s, u"ﾌﾘｶﾞﾅ"_s, u"住所１"_s, u"1"_s};
    // An exact name wins first, which is why "name" finds column 1. Failing that, case and
    // character width are ignored and the first match wins, so "NAME" finds column 0. An unknown
    // or empty name gives −1.
    const std::vector<std::pair<QString, int>> cases = {
        {u"name"_s, 1},   // exact beats loose
        {u"NAME"_s, 0},   // loose: the first column that matches
        {u"zip"_s, 2},    {u"フリガナ"_s, 3}, {u"住所1"_s, 4},
        {u"１"_s, 5},     {u"電話"_s, -1},    {QString(), -1},
    };
    for (const auto &[name, column] : cases)
        EXPECT_EQ(FindColumn(columns, name), column) << name.toStdString();
}

TEST(RecordMerge, MatchesConnectedFieldThenCandidatesThenTheName)
{
    // Entries: 氏名 connected to "お名前"; 住所 with candidates 住所1, 住所; 会社 with no
    // candidates at all.
    Value table = ListToTable({{u"氏名"_s, u"名前"_s, u"お名前"_s},
                               {u"住所"_s, u"住所1,住所"_s, QString()},
                               {u"会社"_s, QString(), QString()}});
    const QStringList columns = {u"名前"_s, u"住所"_s, u"お名前"_s, u"住所1"_s, u"会社"_s, u"部署"_s};
    struct Case {
        QString name;
        QStringList candidates;
        int column;
    };
    // A connected column replaces the candidates entirely, so 氏名 gets column 2 rather than 名前 at
    // 0. Candidates are tried in order, so 住所1 (column 3) beats 住所 (column 1). With no candidates,
    // or no table row at all, the field's own name is used.
    const std::vector<Case> cases = {
        {u"氏名"_s, {u"お名前"_s}, 2},
        {u"住所"_s, {u"住所1"_s, u"住所"_s}, 3},
        {u"会社"_s, {u"会社"_s}, 4},
        {u"部署"_s, {u"部署"_s}, 5}, // not in the table
        {u"電話"_s, {u"電話"_s}, -1},
    };
    QStringList names;
    for (const Case &c : cases)
        names << c.name;
    const QList<FieldMatch> matches = MatchFields(table, names, columns);
    ASSERT_EQ(matches.size(), qsizetype(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name.toStdString());
        EXPECT_EQ(matches[i].name, cases[i].name);
        EXPECT_EQ(matches[i].candidates, cases[i].candidates);
        EXPECT_EQ(matches[i].column, cases[i].column);
    }
    EXPECT_EQ(UnmatchedFields(matches), QStringList{u"電話"_s});
    // The message puts each unmatched field in brackets and lists every column in file order,
    // separated by commas.
    const QString message = UnmatchedFieldsMessage(matches, columns);
    EXPECT_TRUE(message.contains(u"[電話]"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"名前, 住所, お名前, 住所1, 会社, 部署"_s)) << message.toStdString();
}

TEST(RecordMerge, MergeCaptionReplacesBracketedNames)
{
    // A field with an empty value vanishes from the caption, leaving its surrounding text.
    const QHash<QString, QString> values = {{u"氏名"_s, u"山田 太郎"_s}, {u"郵便番号"_s, u"1000001"_s}, {u"空"_s, QString()}};
    const std::vector<std::pair<QString, QString>> cases = {
        {u"[氏名] 様"_s, u"山田 太郎 様"_s},
        {u"〒[郵便番号][氏名]"_s, u"〒1000001山田 太郎"_s},
        {u"[空]様"_s, u"様"_s},
        {u"[不明] [氏名"_s, u"[不明] [氏名"_s},
        {u"a] [氏名]"_s, u"a] 山田 太郎"_s},
        {u"no fields"_s, u"no fields"_s},
    };
    for (const auto &[caption, merged] : cases)
        EXPECT_EQ(MergeCaption(caption, values), merged) << caption.toStdString();
    // Every line break form, LF, CRLF and CR, becomes CRLF.
    EXPECT_EQ(CaptionValue(u"a\nb\r\nc\rd"_s), u"a\r\nb\r\nc\r\nd"_s);
}

class RecordMergeCard : public ::testing::Test {
protected:
    void SetUp() override { ResetDocState(m_doc, m_items); }
    // Adds a 100 × 100 twip Label at the origin with the given caption and returns its ID.
    qint16 label(const QString &caption)
    {
        const qint16 id = NodeCreate(m_doc, m_items, ItemKind::Label, 0, 0, 100, 100);
        m_items.setCell(id, ItemColumn::Caption, Value::text(caption));
        return id;
    }
    DocState m_doc;
    ItemTable m_items;
};

TEST_F(RecordMergeCard, EachRecordStartsFromTheCard)
{
    const qint16 name = label(u"[氏名] 様"_s);
    const qint16 zip = label(u"[郵便番号]"_s);
    const qint16 fixed = label(u"差出人"_s);
    m_items.setCell(zip, ItemColumn::Format, Value::text(u"000-0000"_s));
    // Field names come from captions in item order. The fixed label contributes none.
    const QStringList names = CardFieldNames(m_doc, m_items);
    EXPECT_EQ(names, (QStringList{u"氏名"_s, u"郵便番号"_s}));
    const ItemTable card = m_items;

    // The file's columns are in the other order, so each field's value is taken from its matched
    // column. The record's first value is the postcode and its second the name.
    const QList<FieldMatch> matches = MatchFields(Value(), names, {u"郵便番号"_s, u"氏名"_s});
    const RecordMerge merge(m_items, matches);
    ItemTable out;
    // The line break inside the name arrives in the caption as CRLF, and the Format cell is copied
    // unchanged.
    merge.apply({u"1000001"_s, u"山田\n太郎"_s}, out);
    EXPECT_EQ(out.cell(name, ItemColumn::Caption).toText(), u"山田\r\n太郎 様"_s);
    EXPECT_EQ(out.cell(zip, ItemColumn::Caption).toText(), u"1000001"_s);
    EXPECT_EQ(out.cell(zip, ItemColumn::Format).toText(), u"000-0000"_s);
    EXPECT_EQ(out.cell(fixed, ItemColumn::Caption).toText(), u"差出人"_s);
    // A short record leaves the rest empty; the card itself is never changed.
    merge.apply({u"2000002"_s}, out);
    // The name is missing from this short record, so only " 様" remains. The earlier 山田 is not
    // carried over because each apply starts again from the card.
    EXPECT_EQ(out.cell(name, ItemColumn::Caption).toText(), u" 様"_s);
    EXPECT_EQ(out.cell(zip, ItemColumn::Caption).toText(), u"2000002"_s);
    EXPECT_EQ(m_items.toValue(), card.toValue());
}

} // namespace
