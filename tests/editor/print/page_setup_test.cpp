// The page setup's fields: what a card shows in millimetres, and what typing stores in twips.
#include "editor/print/page_setup.h"

#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// Holds one document and the tab's field texts. labelsOn starts true so the tests can see
// LoadPageTab turn it off.
class PageSetup : public ::testing::Test {
protected:
    void SetUp() override { ResetDocState(doc, items); }

    // Collects field texts from one index to another, with both ends included.
    QStringList texts(int from, int to) const
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << fields[size_t(i)].text;
        return out;
    }
    // Setting the second member to true marks the field as typed. The Apply calls below overwrite
    // only stored elements whose field is marked this way.
    void type(int field, const QString &text) { fields[size_t(field)] = PageField{text, true}; }

    DocState doc;
    ItemTable items;
    PageFields fields;
    bool labelsOn = true;
};

TEST_F(PageSetup, ANewCardShowsItsSizeAndNoMarginsOrLabels)
{
    // After tab 0 the tests read fields 0 to 5 (size and margins), and after tab 1 fields 6 to 9
    // (columns, rows and pitches). Millimetres are shown with one decimal.
    LoadPageTab(doc, 0, fields, labelsOn);
    EXPECT_EQ(texts(0, 5), (QStringList{u"100.0"_s, u"148.0"_s, u"0.0"_s, u"0.0"_s, u"0.0"_s, u"0.0"_s}));
    LoadPageTab(doc, 1, fields, labelsOn);
    EXPECT_FALSE(labelsOn);
    EXPECT_EQ(texts(6, 9), (QStringList{u"2"_s, u"6"_s, u"87.6"_s, u"42.3"_s}));

    // Turning labels on with the defaults stores the counts as typed and the pitches' whole twips.
    ApplyLabelSheet(doc, fields, true);
    const Value &sheet = doc.card(CardSlot::LabelSheet);
    EXPECT_EQ(sheet.at(1), Value::text(u"2"_s));
    EXPECT_EQ(sheet.at(2), Value::text(u"6"_s));
    // Twips are millimetres × 56.7, cut down to a whole number and stored as a single.
    EXPECT_EQ(sheet.at(3), Value::single(4966)); // 87.6 × 56.7 = 4966.92
    EXPECT_EQ(sheet.at(4), Value::single(2398)); // 42.3 × 56.7 = 2398.41
    LoadPageTab(doc, 1, fields, labelsOn);
    EXPECT_TRUE(labelsOn);
    EXPECT_EQ(texts(6, 9), (QStringList{u"2"_s, u"6"_s, u"87.6"_s, u"42.3"_s}));

    // Turning labels off empties the card's sheet slot instead of storing zero counts.
    ApplyLabelSheet(doc, fields, false);
    EXPECT_TRUE(doc.card(CardSlot::LabelSheet).isEmpty());
}

TEST_F(PageSetup, UneditedFieldsKeepTheirExactTwips)
{
    // 1000 twips show as 17.6 mm, which would read back as 997.
    doc.card(CardSlot::Margins) = Value::list0({Value::int16(0), Value::int32(1000), Value::int32(283), Value::int32(0), Value::int32(57)});
    doc.card(CardSlot::PageSize) = Value::list0({Value::int16(0), Value::int32(4877), Value::int32(2381)});
    LoadPageTab(doc, 0, fields, labelsOn);
    // 4877 / 56.7 = 86.01 shows as 86.0, 283 shows as 5.0 and 57 as 1.0. The margin fields run
    // left, right, top, bottom, which are list elements 1, 3, 2 and 4.
    EXPECT_EQ(texts(0, 5), (QStringList{u"86.0"_s, u"42.0"_s, u"17.6"_s, u"0.0"_s, u"5.0"_s, u"1.0"_s}));
    type(PageFieldNo::Right, u"10"_s);
    type(PageFieldNo::Width, u"210"_s);
    ApplyMargins(doc, fields);
    ApplyPageSize(doc, fields);
    // Only the typed Right (10 × 56.7 = 567) and Width (210 × 56.7 = 11907) become singles. Every
    // untouched element keeps its stored int32.
    EXPECT_EQ(doc.card(CardSlot::Margins),
              Value::list0({Value::int16(0), Value::int32(1000), Value::int32(283), Value::single(567), Value::int32(57)}));
    EXPECT_EQ(doc.card(CardSlot::PageSize), Value::list0({Value::int16(0), Value::single(11907), Value::int32(2381)}));

    // A label sheet keeps its stored elements unless their field changed.
    doc.card(CardSlot::LabelSheet) = Value::list0({Value::int16(0), Value::int16(3), Value::int16(8), Value::int32(4000), Value::int32(2000)});
    LoadPageTab(doc, 1, fields, labelsOn);
    // 4000 / 56.7 = 70.55 shows as 70.5, and 2000 / 56.7 = 35.27 shows as 35.3.
    EXPECT_EQ(texts(6, 9), (QStringList{u"3"_s, u"8"_s, u"70.5"_s, u"35.3"_s}));
    type(PageFieldNo::Rows, u"10"_s);
    ApplyLabelSheet(doc, fields, true);
    // The typed Rows value is stored as the text "10", as typed. The other elements keep their
    // int16 and int32 types.
    EXPECT_EQ(doc.card(CardSlot::LabelSheet), Value::list0({Value::int16(0), Value::int16(3), Value::text(u"10"_s),
                                                             Value::int32(4000), Value::int32(2000)}));
}

} // namespace
