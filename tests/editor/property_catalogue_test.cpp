// The property catalogue as the property window reads it.
#include "editor/items/item_table.h"
#include "editor/items/property_catalogue.h"

#include <gtest/gtest.h>

#include <set>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// These are one-letter names for the kind numbers used in the expected lists.
constexpr int S = ItemKind::Shape;
constexpr int P = ItemKind::Picture;
constexpr int L = ItemKind::Label;
constexpr int G = ItemKind::Group;

// Collects every catalogue number from kFirst to kLast whose entry passes the given test.
std::set<int> NumbersWhere(bool (*test)(const PropertyEntry &))
{
    std::set<int> numbers;
    for (int no = PropertyCatalogue::kFirst; no <= PropertyCatalogue::kLast; ++no)
        if (test(Catalogue().entry(no)))
            numbers.insert(no);
    return numbers;
}

TEST(PropertyCatalogue, EntriesByNumber)
{
    const struct {
        int no;
        QString name;
        QList<int> kinds;
        QString help;
    } cases[] = {
        {4, u"(ｱｲﾃﾑ名)"_s, {S, P, L, G}, u"ｱｲﾃﾑを識別するための名前です。"_s},
        {8, u"AutoRedraw"_s, {}, QString()},
        {9, u"Print"_s, {S, P, L, G}, u"印刷時にもｱｲﾃﾑを表示するかどうかを決定します。"_s},
        {14, u"Location"_s, {S, P, L, G}, u"描画順序が一つ前のｱｲﾃﾑとの位置関係を設定します。[自由]を指定すると前のｱｲﾃﾑの位置と関係なく、自由に配置できます。"_s},
        {16, u"Shape"_s, {S}, u"ｱｲﾃﾑの形を設定します。"_s},
        {17, u"ForeColor"_s, {S, L}, u"文字やｸﾞﾗﾌｨｯｸの表示で使用する前景色です。"_s},
        {22, u"Picture"_s, {P}, u"ﾋﾟｸﾁｬを設定します。"_s},
        {23, u"SizeMode"_s, {P}, u"ﾋﾟｸﾁｬｻｲｽﾞの調整方法を設定します。"_s},
        {24, u"FontName"_s, {L, G}, u"文字の表示に使うﾌｫﾝﾄ名です。"_s},
        {29, u"FontStrikethru"_s, {L, G}, u"文字の表示に使うﾌｫﾝﾄに取消線をつけるかを決定します。"_s},
        {34, u"Caption"_s, {L, G}, u"ｱｲﾃﾑに表示するﾃｷｽﾄを設定します｡ "_s},
        {40, u"FontInfomation"_s, {}, QString()},
        {41, u"FontScaling"_s, {L, G}, u"文字の表示に使うﾌｫﾝﾄの水平方向の倍率です(%)。"_s},
        {43, u"AutoChrExrta"_s, {L, G}, u"1行に収まるように文字間隔を調整するかどうかを設定します。"_s},
    };
    for (const auto &c : cases) {
        // Indexing and entry() are used alike for numbers inside the catalogue. entry() is also
        // used with numbers outside it.
        const PropertyEntry &e = Catalogue()[c.no];
        EXPECT_EQ(e.Name, c.name) << c.no;
        EXPECT_EQ(e.Kinds, c.kinds) << c.no;
        EXPECT_EQ(e.Help, c.help) << c.no;
    }
    // The Caption help ends in a half-width full stop and a space.
    EXPECT_TRUE(Catalogue()[34].Help.endsWith(u"\uFF61 "_s));
}

TEST(PropertyCatalogue, OnlyTheTabledNumbersHaveEntries)
{
    // Only number 4 and the numbers 8 to 43 have names. Numbers 5 to 7 are empty.
    std::set<int> named = {4};
    for (int no = 8; no <= 43; ++no)
        named.insert(no);
    EXPECT_EQ(NumbersWhere([](const PropertyEntry &e) { return !e.isEmpty(); }), named);

    // Listed: whatever some kind has; AutoRedraw and FontInfomation are stored but never listed.
    std::set<int> listed = named;
    listed.erase(8);
    listed.erase(40);
    EXPECT_EQ(NumbersWhere([](const PropertyEntry &e) { return !e.Kinds.isEmpty(); }), listed);

    // Numbers outside the catalogue's range give an empty entry, not a failure.
    for (const int outside : {0, 65, -1})
        EXPECT_TRUE(Catalogue().entry(outside).isEmpty()) << outside;
}

TEST(PropertyCatalogue, EditorFlags)
{
    // Each editor flag picks its own set of numbers: lengths, colours, one font entry and one
    // picture entry.
    EXPECT_EQ(NumbersWhere([](const PropertyEntry &e) { return e.IsLength; }),
              (std::set<int>{10, 11, 12, 13, 15, 19, 32, 33}));
    EXPECT_EQ(NumbersWhere([](const PropertyEntry &e) { return e.IsColor; }), (std::set<int>{17, 20}));
    EXPECT_EQ(NumbersWhere([](const PropertyEntry &e) { return e.IsFont; }), (std::set<int>{24}));
    EXPECT_EQ(NumbersWhere([](const PropertyEntry &e) { return e.IsPicture; }), (std::set<int>{22}));
    // Every other named entry without a choice list is edited as plain text.
    EXPECT_EQ(NumbersWhere([](const PropertyEntry &e) {
                  return !e.isEmpty() && !e.hasChoices() && !e.IsLength && !e.IsColor && !e.IsFont && !e.IsPicture;
              }),
              (std::set<int>{4, 25, 34, 36, 37, 38, 41, 42}));
}

TEST(PropertyCatalogue, ChoiceListsKeepTheirShownOrder)
{
    // Boolean choices are shown True then False and store −1 and 0.
    const QStringList boolean = {u"True"_s, u"False"_s};
    const struct {
        int no;
        QStringList texts;
        QList<qint32> values;
    } cases[] = {
        {8, boolean, {-1, 0}},
        {26, boolean, {-1, 0}},
        {40, boolean, {-1, 0}},
        {43, boolean, {-1, 0}},
        {14, {u"自由"_s, u"下"_s, u"右"_s, u"左"_s}, {1, 2, 3, 4}},
        {18, {u"実線"_s, u"鎖線"_s, u"点線"_s, u"透明"_s}, {0, 1, 2, 5}},
        {21, {u"塗りつぶし"_s, u"透明"_s, u"横線"_s, u"縦線"_s, u"斜線(右上 - 左下)"_s, u"斜線(左下 - 右上)"_s, u"クロス"_s, u"網掛け"_s}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {23, {u"ｽﾞｰﾑ"_s, u"ｽﾄﾚｯﾁ"_s, u"ｸﾘｯﾌﾟ"_s, u"ｵｰﾄｻｲｽﾞ"_s}, {3, 1, 0, 2}},
        {31, {u"左詰め"_s, u"中央"_s, u"右詰め"_s, u"住所ｲﾝﾃﾞﾝﾄ"_s}, {0, 1, 2, 4}},
        {39, {u"改行"_s, u"改段"_s, u"ｽﾍﾟｰｽ"_s, u"ｺﾝﾏ"_s, u"ﾊｲﾌﾝ"_s}, {1, 2, 3, 4, 5}},
    };
    for (const auto &c : cases) {
        const PropertyEntry &e = Catalogue()[c.no];
        EXPECT_EQ(e.ChoiceTexts, c.texts) << c.no;
        EXPECT_EQ(e.ChoiceValues, c.values) << c.no;
    }
    // choiceIndexOf maps a stored value to its shown position: SizeMode's 0 is the third choice,
    // index 2. An unlisted value such as Alignment's 3 gives −1.
    EXPECT_EQ(Catalogue()[23].choiceIndexOf(0), 2);
    EXPECT_EQ(Catalogue()[31].choiceIndexOf(3), -1);

    std::set<int> withChoices = {8, 9, 14, 16, 18, 21, 23, 26, 27, 28, 29, 30, 31, 35, 39, 40, 43};
    EXPECT_EQ(NumbersWhere([](const PropertyEntry &e) { return e.hasChoices(); }), withChoices);
    // Each choice list has one stored value per shown text.
    for (const int no : withChoices)
        EXPECT_EQ(Catalogue()[no].ChoiceTexts.size(), Catalogue()[no].ChoiceValues.size()) << no;
}

} // namespace
