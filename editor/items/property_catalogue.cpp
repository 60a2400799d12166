/*
 * Fills the property catalogue that the property window reads. DefProp writes one entry for column
 * 4 and one for each column 8 to 43 through a local put helper, which turns a choice list, a kind
 * list and one editor tag into the entry's fields. Catalogue keeps the result in a function-local
 * static built on the first call. Columns with no put call keep a default entry with an empty
 * name, which the property list skips. entry() checks the range, so callers can ask for any
 * number.
 */
#include "editor/items/property_catalogue.h"

#include "editor/items/item_table.h"

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// A choice list as two parallel lists: texts[i] is shown and values[i] is stored, paired by index
// in the entry.
struct Choices {
    QStringList texts;
    QList<qint32> values;
};

// Both lists are empty, so hasChoices() is false and the property gets a text box unless one of
// its flags chooses another editor.
Choices NoChoices()
{
    return {};
}

// The two-valued list of every Boolean property.
Choices BooleanChoices()
{
    // True stores -1 and False stores 0; ChoiceIndexOf compares numbers, so a cell holding the
    // text "-1" also shows as True.
    return {{u"True"_s, u"False"_s}, {-1, 0}};
}

// Names which of the four editor flags put sets; Plain sets none of them.
enum Editor { Plain, IsLength, IsFont, IsColor, IsPicture };

// One-letter aliases for the item kinds, keeping the kind lists of the put calls short.
constexpr int S = ItemKind::Shape;
constexpr int P = ItemKind::Picture;
constexpr int L = ItemKind::Label;
constexpr int G = ItemKind::Group;

} // namespace

// Numbers outside kFirst to kLast get one shared default entry with an empty name, so callers see
// no listing and no choices instead of reading past the array. Element 0 of m_entries is never
// returned.
const PropertyEntry &PropertyCatalogue::entry(int no) const
{
    static const PropertyEntry kNone;
    return (no >= kFirst && no <= kLast) ? m_entries[size_t(no)] : kNone;
}

PropertyCatalogue DefProp()
{
    PropertyCatalogue c;
    // put overwrites entry `no` whole; `no` must lie within 0 to 64, because m_entries is indexed
    // without a check. Each editor value sets at most one flag, and EditorKind reads colour and
    // picture before choices and font.
    const auto put = [&c](int no, const QString &name, const Choices &choices, const QList<int> &kinds,
                          Editor editor, const QString &help) {
        PropertyEntry &e = c.m_entries[size_t(no)];
        e.Name = name;
        e.ChoiceTexts = choices.texts;
        e.ChoiceValues = choices.values;
        e.Kinds = kinds;
        e.IsLength = editor == IsLength;
        e.IsFont = editor == IsFont;
        e.IsColor = editor == IsColor;
        e.IsPicture = editor == IsPicture;
        e.Help = help;
    };

    // Listed for all four kinds; the opening parenthesis makes the name sort ahead of the lettered
    // names in ListedProperties.
    put(4, u"(ｱｲﾃﾑ名)"_s, NoChoices(), {S, P, L, G}, Plain,
        u"ｱｲﾃﾑを識別するための名前です。"_s);
    // The kind list is empty, so AutoRedraw is never listed although it has a name and choices;
    // FontInfomation, column 40, is the same.
    put(8, u"AutoRedraw"_s, BooleanChoices(), {}, Plain,
        QString());
    put(9, u"Print"_s, BooleanChoices(), {S, P, L, G}, Plain,
        u"印刷時にもｱｲﾃﾑを表示するかどうかを決定します。"_s);
    put(10, u"Left"_s, NoChoices(), {S, P, L, G}, IsLength,
        u"ｱｲﾃﾑの左端の座標です(mm)。"_s);
    put(11, u"Top"_s, NoChoices(), {S, P, L, G}, IsLength,
        u"ｱｲﾃﾑの上端の座標です(mm)。"_s);
    put(12, u"Width"_s, NoChoices(), {S, P, L, G}, IsLength,
        u"ｱｲﾃﾑの幅です(mm)。"_s);
    put(13, u"Height"_s, NoChoices(), {S, P, L, G}, IsLength,
        u"ｱｲﾃﾑの高さです(mm)。"_s);
    // Location stores 1 to 4; LocationSpacing, next, is flagged as a length, so it is shown and
    // typed in millimetres.
    put(14, u"Location"_s, Choices{{u"自由"_s, u"下"_s, u"右"_s, u"左"_s}, {1, 2, 3, 4}}, {S, P, L, G}, Plain,
        u"描画順序が一つ前のｱｲﾃﾑとの位置関係を設定します。[自由]を指定すると前のｱｲﾃﾑの位置と関係なく、自由に配置できます。"_s);
    put(15, u"LocationSpacing"_s, NoChoices(), {S, P, L, G}, IsLength,
        u"描画順序が一つ前のｱｲﾃﾑとの間隔を設定します。Locationで[自由]以外を指定した場合に有効です。"_s);
    put(16, u"Shape"_s, Choices{{u"四角"_s, u"円"_s, u"丸みのある四角"_s, u"直線"_s}, {1, 2, 3, 4}}, {S}, Plain,
        u"ｱｲﾃﾑの形を設定します。"_s);
    put(17, u"ForeColor"_s, NoChoices(), {S, L}, IsColor,
        u"文字やｸﾞﾗﾌｨｯｸの表示で使用する前景色です。"_s);
    // The stored numbers are 0, 1, 2 and 5, so a cell holding 3 matches no choice and shows as its
    // plain number.
    put(18, u"DrawStyle"_s, Choices{{u"実線"_s, u"鎖線"_s, u"点線"_s, u"透明"_s}, {0, 1, 2, 5}}, {S}, Plain,
        u"線の種類です。"_s);
    put(19, u"DrawWidth"_s, NoChoices(), {S}, IsLength,
        u"線の幅です。"_s);
    put(20, u"FillColor"_s, NoChoices(), {S}, IsColor,
        u"塗りつぶしで使用される色を設定します。FillStyleが[透明]以外の場合に有効です。"_s);
    put(21, u"FillStyle"_s, Choices{{u"塗りつぶし"_s, u"透明"_s, u"横線"_s, u"縦線"_s, u"斜線(右上 - 左下)"_s, u"斜線(左下 - 右上)"_s, u"クロス"_s, u"網掛け"_s}, {0, 1, 2, 3, 4, 5, 6, 7}}, {S}, Plain,
        u"塗りつぶしのｽﾀｲﾙです。"_s);
    put(22, u"Picture"_s, NoChoices(), {P}, IsPicture,
        u"ﾋﾟｸﾁｬを設定します。"_s);
    // The list order differs from the stored values 3, 1, 0 and 2: choice 0 stores 3.
    // ChoiceIndexOf maps a stored value to its list index.
    put(23, u"SizeMode"_s, Choices{{u"ｽﾞｰﾑ"_s, u"ｽﾄﾚｯﾁ"_s, u"ｸﾘｯﾌﾟ"_s, u"ｵｰﾄｻｲｽﾞ"_s}, {3, 1, 0, 2}}, {P}, Plain,
        u"ﾋﾟｸﾁｬｻｲｽﾞの調整方法を設定します。"_s);
    // FontName has no choices, but the IsFont flag still makes EditorKind give it a drop-down
    // list.
    put(24, u"FontName"_s, NoChoices(), {L, G}, IsFont,
        u"文字の表示に使うﾌｫﾝﾄ名です。"_s);
    put(25, u"FontSize"_s, NoChoices(), {L, G}, Plain,
        u"文字の表示に使うﾌｫﾝﾄｻｲｽﾞです。"_s);
    put(26, u"FontBold"_s, BooleanChoices(), {L, G}, Plain,
        u"文字の表示に使うﾌｫﾝﾄを太字にするかどうかを決定します。"_s);
    put(27, u"FontItalic"_s, BooleanChoices(), {L, G}, Plain,
        u"文字の表示に使うﾌｫﾝﾄを斜体にするかどうかを決定します。"_s);
    put(28, u"FontUnderline"_s, BooleanChoices(), {L, G}, Plain,
        u"文字の表示に使うﾌｫﾝﾄにｱﾝﾀﾞｰﾗｲﾝをつけるかを決定します。"_s);
    put(29, u"FontStrikethru"_s, BooleanChoices(), {L, G}, Plain,
        u"文字の表示に使うﾌｫﾝﾄに取消線をつけるかを決定します。"_s);
    put(30, u"Orientation"_s, Choices{{u"横書き"_s, u"横方向縦書き"_s, u"縦書き"_s}, {1, 2, 3}}, {L, G}, Plain,
        u"文字の向きです。"_s);
    // The stored values skip 3, so a cell holding 3 shows its number rather than a choice text.
    put(31, u"Alignment"_s, Choices{{u"左詰め"_s, u"中央"_s, u"右詰め"_s, u"住所ｲﾝﾃﾞﾝﾄ"_s}, {0, 1, 2, 4}}, {L, G}, Plain,
        u"ﾃｷｽﾄの配置です。"_s);
    put(32, u"LineSpacing"_s, NoChoices(), {L, G}, IsLength,
        u"ﾃｷｽﾄの行間隔です(mm)。"_s);
    put(33, u"ChrExtra"_s, NoChoices(), {L, G}, IsLength,
        u"ﾃｷｽﾄの文字間隔です(mm)。"_s);
    put(34, u"Caption"_s, NoChoices(), {L, G}, Plain,
        u"ｱｲﾃﾑに表示するﾃｷｽﾄを設定します｡ "_s);
    put(35, u"AutoSize"_s, BooleanChoices(), {L, G}, Plain,
        u"ｱｲﾃﾑのｻｲｽﾞを、内容にあわせて自動的に拡張するかどうかを設定します。"_s);
    put(36, u"Format"_s, NoChoices(), {L, G}, Plain,
        u"ﾃｷｽﾄの書式を設定します。"_s);
    put(37, u"StrConv"_s, NoChoices(), {L, G}, Plain,
        u"ﾃｷｽﾄの文字を半角や漢数字に変換できます。"_s);
    put(38, u"LineNumber"_s, NoChoices(), {L, G}, Plain,
        u"ﾃｷｽﾄの一部だけを抽出できます。0でﾃｷｽﾄをそのまま表示します。"_s);
    put(39, u"LineSeparator"_s, Choices{{u"改行"_s, u"改段"_s, u"ｽﾍﾟｰｽ"_s, u"ｺﾝﾏ"_s, u"ﾊｲﾌﾝ"_s}, {1, 2, 3, 4, 5}}, {L, G}, Plain,
        u"ﾃｷｽﾄの区切り文字を設定します。LineNumberを指定した場合に有効です。"_s);
    put(40, u"FontInfomation"_s, BooleanChoices(), {}, Plain,
        QString());
    put(41, u"FontScaling"_s, NoChoices(), {L, G}, Plain,
        u"文字の表示に使うﾌｫﾝﾄの水平方向の倍率です(%)。"_s);
    put(42, u"FontEscape"_s, NoChoices(), {L, G}, Plain,
        u"文字の表示に使うﾌｫﾝﾄを回転します(度)。"_s);
    put(43, u"AutoChrExrta"_s, BooleanChoices(), {L, G}, Plain,
        u"1行に収まるように文字間隔を調整するかどうかを設定します。"_s);
    return c;
}

const PropertyCatalogue &Catalogue()
{
    // Built on the first call and kept for the program's life; the language initialises this
    // static once, even when several threads call at the same time.
    static const PropertyCatalogue catalogue = DefProp();
    return catalogue;
}

} // namespace lumenset
