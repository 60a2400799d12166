// The composers' list order and message table.
#include "common/composer_list.h"
#include "common/composer_messages.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// Collects the entry texts in display order, so that each step can compare the whole list with its
// expected state in one assertion.
QStringList Texts(const ComposerList &list)
{
    QStringList texts;
    for (const ComposerEntry &e : list.entries())
        texts << e.text;
    return texts;
}

TEST(ComposerList, AddsInJapaneseOrderAndRenamesInPlace)
{
    // One scripted operation on a single shared list. The steps run in order, so each expected
    // list depends on every step before it.
    struct Step {
        const char *name;
        enum { Add, Rename, Remove } op;
        QString text;
        int index; // Rename, Remove: the entry; Add: the index expected back
        QStringList after;
    };
    // The rename steps do not re-sort the list. The later Add of さくら therefore lands at index 0,
    // in front of the renamed んん, which is the first entry that sorts after it; it does not land
    // among the kana further down.
    const std::vector<Step> steps = {
        {"first entry", Step::Add, u"年賀状"_s, 0, {u"年賀状"_s}},
        {"kana before kanji", Step::Add, u"かもめ"_s, 0, {u"かもめ"_s, u"年賀状"_s}},
        {"katakana among hiragana by reading", Step::Add, u"アドレス"_s, 0, {u"アドレス"_s, u"かもめ"_s, u"年賀状"_s}},
        {"latin first", Step::Add, u"Label"_s, 0, {u"Label"_s, u"アドレス"_s, u"かもめ"_s, u"年賀状"_s}},
        {"an equal title goes after", Step::Add, u"かもめ"_s, 3,
         {u"Label"_s, u"アドレス"_s, u"かもめ"_s, u"かもめ"_s, u"年賀状"_s}},
        {"rename keeps the place", Step::Rename, u"んん"_s, 0,
         {u"んん"_s, u"アドレス"_s, u"かもめ"_s, u"かもめ"_s, u"年賀状"_s}},
        {"rename to empty", Step::Rename, QString(), 1, {u"んん"_s, QString(), u"かもめ"_s, u"かもめ"_s, u"年賀状"_s}},
        {"add after a rename: before the first that sorts after", Step::Add, u"さくら"_s, 0,
         {u"さくら"_s, u"んん"_s, QString(), u"かもめ"_s, u"かもめ"_s, u"年賀状"_s}},
        {"remove", Step::Remove, QString(), 1, {u"さくら"_s, QString(), u"かもめ"_s, u"かもめ"_s, u"年賀状"_s}},
    };
    ComposerList list;
    // Each Add passes the next row number, starting at 0. Trace: the six Adds get rows 0 to 5, and
    // the removal at index 1 drops the entry added with row 3, which had been renamed to んん. That
    // leaves the rows {5, 2, 1, 4, 0} checked at the end.
    int row = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        if (s.op == Step::Add)
            EXPECT_EQ(list.add(s.text, row++), s.index);
        else if (s.op == Step::Rename)
            list.setText(s.index, s.text);
        else
            list.remove(s.index);
        // The whole list is checked after every step, not only at the end, so a wrong order is
        // reported at the step that caused it.
        EXPECT_EQ(Texts(list), s.after);
    }
    // Every entry still carries the row it was added with.
    EXPECT_EQ(list.rows(), (QList<int>{5, 2, 1, 4, 0}));
}

TEST(ComposerMessages, TextsIconsAndButtons)
{
    // Each case pairs a message code and its arguments with the whole box expected: text, icon and
    // button set.
    struct Case {
        ComposerMessage message;
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
    };
    // The two code 7 cases expect an empty argument to give the placeholder title 無題 and a full
    // path to be cut to its file name.
    const std::vector<Case> cases = {
        {{3, {u"/a/b.txt"_s}}, u"/a/b.txt\n認識できない形式です。"_s, MessageIcon::Exclamation, MessageButtons::Ok},
        {{4, {u"ﾃﾞｨｽｸが準備されていません。"_s}}, u"ﾃﾞｨｽｸが準備されていません。ﾌｧｲﾙを開くことができません。"_s,
         MessageIcon::Exclamation, MessageButtons::Ok},
        {{5, {u"/a/x.qkx"_s, u"ファイルが見つかりません。"_s}},
         u"/a/x.qkx\nファイルが見つかりません。このﾌｧｲﾙを開くことができません。"_s, MessageIcon::Exclamation,
         MessageButtons::Ok},
        {{6, {u"年賀状"_s}}, u"'年賀状' を削除します。"_s, MessageIcon::Question, MessageButtons::OkCancel},
        {{7, {QString()}}, u"無題\nこのﾌｧｲﾙは変更されています。\n\n現在の内容を保存しますか?"_s, MessageIcon::Question,
         MessageButtons::YesNoCancel},
        {{7, {u"/home/a/住所.qkx"_s}}, u"住所.qkx\nこのﾌｧｲﾙは変更されています。\n\n現在の内容を保存しますか?"_s,
         MessageIcon::Question, MessageButtons::YesNoCancel},
        {{8, {u"何かが起きました"_s}}, u"何かが起きました"_s, MessageIcon::Exclamation, MessageButtons::Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.code);
        // The title passed in is expected back unchanged as the first member of the spec.
        const MessageBoxSpec box = ComposerMessageBox(u"Card Composer"_s, c.message);
        EXPECT_EQ(box, (MessageBoxSpec{u"Card Composer"_s, c.text, c.icon, c.buttons}));
    }
}

TEST(ComposerMessages, ReadFailuresPickTheirMessage)
{
    // The expected mapping: FileNotFound and AccessError both give message 5 with the path and the
    // description. DiskNotReady gives message 4 with only the description, and Other gives message
    // 8 with only the description.
    const QString path = u"/p/c.qkx"_s;
    EXPECT_EQ(ReadFailureMessage(path, FileError{FileErrorNumber::FileNotFound, u"d"_s}),
              (ComposerMessage{5, {path, u"d"_s}}));
    EXPECT_EQ(ReadFailureMessage(path, FileError{FileErrorNumber::AccessError, u"d"_s}),
              (ComposerMessage{5, {path, u"d"_s}}));
    EXPECT_EQ(ReadFailureMessage(path, FileError{FileErrorNumber::DiskNotReady, u"d"_s}), (ComposerMessage{4, {u"d"_s}}));
    EXPECT_EQ(ReadFailureMessage(path, FileError{FileErrorNumber::Other, u"broken"_s}),
              (ComposerMessage{8, {u"broken"_s}}));
}

} // namespace
