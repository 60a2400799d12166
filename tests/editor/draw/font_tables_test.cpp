// Fonts as labels find them: Windows face names drawn with the installed Japanese fonts, and
// what the engine reads from OpenType tables itself (vertical forms, the em box), damaged
// tables included.
#include "draw_test_support.h"

#include "common/face_names.h"
#include "editor/draw/font_mapping.h"
#include "editor/draw/open_type_tables.h"

#include <QFontInfo>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace {

struct FaceCase {
    QString face;
    QString installed; // the first family to draw with
};

TEST(FaceNames, WindowsFacesAreDrawnWithTheJapaneseFontOfTheSameDesign)
{
    for (const FaceCase &c : {FaceCase{u"ＭＳ Ｐゴシック"_s, u"IPAPGothic"_s}, FaceCase{u"ＭＳ ゴシック"_s, u"IPAGothic"_s},
                              FaceCase{u"ＭＳ 明朝"_s, u"IPAMincho"_s}, FaceCase{u"ＭＳ Ｐ明朝"_s, u"IPAPMincho"_s},
                              FaceCase{u"@ＭＳ 明朝"_s, u"IPAMincho"_s}, FaceCase{u"ms pgothic"_s, u"IPAPGothic"_s},
                              FaceCase{u"ＨＧ丸ゴシックM-PRO"_s, u"IPAGothic"_s},
                              FaceCase{u"ＨＧＰ明朝Ｅ"_s, u"IPAPMincho"_s},
                              FaceCase{u"DejaVu Sans"_s, u"DejaVu Sans"_s}, FaceCase{QString(), u"IPAPGothic"_s}}) {
        const QStringList families = InstalledFamiliesFor(c.face);
        ASSERT_FALSE(families.isEmpty()) << c.face.toStdString();
        EXPECT_EQ(families.first(), c.installed) << c.face.toStdString();
        // Characters the face lacks come from the Japanese fonts.
        EXPECT_TRUE(families.contains(u"IPAPGothic"_s) && families.contains(u"Noto Sans CJK JP"_s))
            << c.face.toStdString();
    }
}

TEST(FaceNames, TheDefaultFaceResolvesToAnInstalledFontWhileTheRecordKeepsItsName)
{
    EnsureGuiApp();
    LogFont font;
    font.height = -180;
    font.setFace(u"ＭＳ Ｐゴシック"_s);
    const QFontInfo info(QtFontOf(font, 180));
    EXPECT_TRUE(info.family() == u"IPAPGothic"_s || info.family().startsWith(u"Noto Sans CJK"_s))
        << info.family().toStdString();
    EXPECT_EQ(font.face(), u"ＭＳ Ｐゴシック"_s);
}

// OpenType tables written big-endian, with offsets patched in once their targets are known.
class Table {
public:
    int size() const { return int(m_bytes.size()); }
    Table &u16(int v)
    {
        m_bytes.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
        return *this;
    }
    Table &u32(quint32 v) { return u16(int(v >> 16)).u16(int(v & 0xFFFF)); }
    Table &tag(const char *t)
    {
        m_bytes.append(t, 4);
        return *this;
    }
    void set16(int at, int v)
    {
        m_bytes[at] = char((v >> 8) & 0xFF);
        m_bytes[at + 1] = char(v & 0xFF);
    }
    void set32(int at, quint32 v)
    {
        set16(at, int(v >> 16));
        set16(at + 2, int(v & 0xFFFF));
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A GSUB table: 'liga' (lookup 0, not vertical), 'vert' (lookups 1 and 2) and a second 'vert'
// naming lookup 1 again. Lookup 1 substitutes 10 → 110 and 20 → 120 from a glyph list;
// lookup 2, behind an extension, moves 30 to 32 and 10 by -5 from a range.
QByteArray Gsub()
{
    Table t;
    t.u16(1).u16(0).u16(10).u16(0).u16(0); // version, script, feature and lookup list offsets
    t.u16(0);                               // an empty script list at 10
    const int features = t.size();
    t.set16(6, features);
    t.u16(3).tag("liga").u16(0).tag("vert").u16(0).tag("vert").u16(0);
    const int feature[3] = {t.size(), 0, 0};
    t.set16(features + 2 + 4, feature[0] - features);
    t.u16(0).u16(1).u16(0);
    t.set16(features + 8 + 4, t.size() - features);
    t.u16(0).u16(2).u16(1).u16(2);
    t.set16(features + 14 + 4, t.size() - features);
    t.u16(0).u16(1).u16(1);

    const int lookups = t.size();
    t.set16(8, lookups);
    t.u16(3).u16(0).u16(0).u16(0);
    const auto lookup = [&](int index, int type) {
        t.set16(lookups + 2 + 2 * index, t.size() - lookups);
        const int at = t.size();
        t.u16(type).u16(0).u16(1).u16(8);
        return at;
    };
    // Lookup 0: single substitution by delta of glyphs 5 and 6 (a ligature feature's).
    int at = lookup(0, 1);
    t.u16(1).u16(6).u16(100).u16(1).u16(2).u16(5).u16(6);
    // Lookup 1: format 2, glyph-list coverage.
    at = lookup(1, 1);
    const int sub1 = t.size();
    t.u16(2).u16(0).u16(2).u16(110).u16(120);
    t.set16(sub1 + 2, t.size() - sub1);
    t.u16(1).u16(2).u16(10).u16(20);
    // Lookup 2: an extension to a format 1 substitution with range coverage.
    at = lookup(2, 7);
    const int extension = t.size();
    t.u16(1).u16(1).u32(0);
    const int sub2 = t.size();
    t.set32(extension + 4, quint32(sub2 - extension));
    t.u16(1).u16(6).u16(0xFFFB); // delta -5
    t.u16(2).u16(2).u16(30).u16(32).u16(0).u16(10).u16(10).u16(3);
    Q_UNUSED(at);
    return t.bytes();
}

TEST(OpenTypeTables, VerticalFormsComeFromTheVertFeatureOnly)
{
    const QHash<quint32, quint32> forms = VerticalGlyphForms(Gsub());
    const QHash<quint32, quint32> expected{{10, 110}, {20, 120}, {30, 25}, {31, 26}, {32, 27}};
    EXPECT_EQ(forms, expected);
}

TEST(OpenTypeTables, DamagedTablesGiveWhatTheyHoldAndNeverReadPastTheirEnd)
{
    const QByteArray whole = Gsub();
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const QHash<quint32, quint32> forms = VerticalGlyphForms(whole.left(n));
        for (auto it = forms.cbegin(); it != forms.cend(); ++it)
            EXPECT_TRUE(it.key() == 10 || it.key() == 20 || (it.key() >= 30 && it.key() <= 32)) << n;
    }
    // Ranges that overlap without end stop after as many glyphs as a font can have.
    Table t;
    t.u16(1).u16(0).u16(10).u16(12).u16(26).u16(0);
    t.u16(1).tag("vert").u16(8).u16(0).u16(1).u16(0); // feature list at 12, feature at 20
    t.u16(1).u16(4).u16(1).u16(0).u16(1).u16(8);       // lookup list at 26, lookup at 30
    t.u16(1).u16(6).u16(1).u16(2).u16(0xFFFF);         // substitution at 38, coverage at 44
    for (int i = 0; i < 0xFFFF; ++i)
        t.u16(0).u16(0xFFFF).u16(0);
    EXPECT_EQ(VerticalGlyphForms(t.bytes()).size(), 0x10000);
}

TEST(OpenTypeTables, TheEmBoxIsReadWhenTheTypographicLinesSpanOneEm)
{
    const auto os2 = [](int ascender, int descender) {
        Table t;
        for (int i = 0; i < 34; ++i)
            t.u16(0);
        t.u16(ascender).u16(descender).u16(0);
        return t.bytes();
    };
    Table head;
    for (int i = 0; i < 9; ++i)
        head.u16(0);
    head.u16(1000);
    EXPECT_EQ(EmBoxCentre(os2(880, -120), head.bytes()), std::optional<double>(0.38));
    EXPECT_EQ(EmBoxCentre(os2(1160, -288), head.bytes()), std::nullopt);
    // Lines one em apart that leave the baseline outside the box describe no em box.
    EXPECT_EQ(EmBoxCentre(os2(2000, 1000), head.bytes()), std::nullopt);
    EXPECT_EQ(EmBoxCentre(os2(-100, -1100), head.bytes()), std::nullopt);
    EXPECT_EQ(EmBoxCentre(os2(880, -120).left(70), head.bytes()), std::nullopt);
    EXPECT_EQ(EmBoxCentre(os2(880, -120), head.bytes().left(19)), std::nullopt);
}

} // namespace
