/*
 * Tests the editor's message table. For each code, ShowMessage builds one box with a fixed title,
 * a text formed from the arguments, an icon and a button set. It hands the box to whichever
 * presenter ScopedMessagePresenter has installed, and returns the button that presenter reports.
 * Codes outside the table show nothing and return 0. Errors from shared routines reach the same
 * path as message 10 once the editor's reporter is installed.
 */
#include "editor/frame/messages.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// One expected box: the code and arguments passed in, and the text, icon and buttons that must be
// shown.
struct MessageCase {
    int code;
    QStringList arguments;
    QString text;
    MessageIcon icon;
    MessageButtons buttons;
};

TEST(EditorMessages, TextsIconsAndButtons)
{
    const QString saveQuestion = u"\nこのﾌｧｲﾙは変更されています。\n\n現在の内容を保存しますか?"_s;
    // Code 1 keeps only the file name from the path, and an empty path gives a fixed untitled
    // name. The other codes place their arguments at fixed points in the text, as code 9 does with
    // the value, minimum and maximum in turn.
    const std::vector<MessageCase> cases = {
        {1, {u"/home/aki/Cards/letters.qkx"_s}, u"letters.qkx"_s + saveQuestion, MessageIcon::Question,
         MessageButtons::YesNoCancel},
        {1, {QString()}, u"無題"_s + saveQuestion, MessageIcon::Question, MessageButtons::YesNoCancel},
        {2, {}, u"このｶｰﾄﾞには差し込み設定がありません。差し込み設定はﾃﾞｰﾀﾍﾞｰｽとの接続に使われます。\r\r差し込み設定を作成しますか?"_s,
         MessageIcon::Question, MessageButtons::YesNoCancel},
        {3, {u"/tmp/a.qkx"_s}, u"/tmp/a.qkx\n認識できない形式です。"_s, MessageIcon::Exclamation, MessageButtons::Ok},
        {4, {u"Disk not ready."_s}, u"Disk not ready.ﾌｧｲﾙを開くことができません。"_s, MessageIcon::Exclamation,
         MessageButtons::Ok},
        {5, {u"/tmp/a.qkx"_s, u"File not found. "_s}, u"/tmp/a.qkx\nFile not found. このﾌｧｲﾙを開くことができません。"_s,
         MessageIcon::Exclamation, MessageButtons::Ok},
        {7, {}, u"ﾌﾟﾚﾋﾞｭｰを作成できません。\n\nﾍﾟｰｼﾞ設定を確認してください。"_s, MessageIcon::Exclamation,
         MessageButtons::Ok},
        {8, {u"1x"_s}, u"\"1x\"の大きさは間違っています。"_s, MessageIcon::Exclamation, MessageButtons::Ok},
        {9, {u"700"_s, u"0"_s, u"512"_s}, u"範囲外です : 700\n0 から 512 の数値を指定してください。"_s,
         MessageIcon::Exclamation, MessageButtons::Ok},
        {10, {u"Permission denied"_s}, u"Permission denied"_s, MessageIcon::Exclamation, MessageButtons::Ok},
    };
    for (const MessageCase &c : cases) {
        SCOPED_TRACE(c.code);
        // The recorder is installed for this iteration alone, so each case records exactly one
        // box.
        RecordingMessagePresenter recorder;
        ScopedMessagePresenter scope(&recorder);
        ShowMessage(c.code, c.arguments);
        ASSERT_EQ(recorder.shown.size(), 1u);
        const MessageBoxSpec &box = recorder.shown.front();
        EXPECT_EQ(box.title, u"Card Editor"_s);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, c.buttons);
    }
}

TEST(EditorMessages, ResultsFollowTheButtonPressed)
{
    RecordingMessagePresenter recorder;
    ScopedMessagePresenter scope(&recorder);
    // For code 1, ShowMessage returns whichever answer was queued for the recorder.
    for (int answer : {kResultYes, kResultNo, kResultCancel}) {
        recorder.queueAnswer(answer);
        EXPECT_EQ(ShowMessage(1, Value::text(u"/a/b.qkx"_s)), answer);
    }
    // Code 10 returns 0 however its box was closed.
    recorder.queueAnswer(kResultOk);
    // Code 10's result does not depend on the queued answer: both Ok and Cancel give 0.
    EXPECT_EQ(ShowMessage(10, Value::text(u"boom"_s)), 0);
    recorder.queueAnswer(kResultCancel);
    EXPECT_EQ(ShowMessage(10, Value::text(u"boom"_s)), 0);
}

TEST(EditorMessages, UnknownCodesShowNothing)
{
    RecordingMessagePresenter recorder;
    ScopedMessagePresenter scope(&recorder);
    // 0, 6, 11 and -1 all fall outside the table. Each call returns 0, and no box is recorded.
    for (int code : {0, 6, 11, -1}) {
        EXPECT_EQ(ShowMessage(code, Value::text(u"x"_s)), 0);
    }
    EXPECT_TRUE(recorder.shown.empty());
}

TEST(EditorMessages, SharedRoutinesReportThroughMessageTen)
{
    RecordingMessagePresenter recorder;
    ScopedMessagePresenter scope(&recorder);
    // The reporter is cleared before the assertions so it does not stay installed after the
    // recorder's scope ends.
    InstallEditorErrorReporter();
    ReportError(u"/nowhere/x.bmp: No such file or directory"_s);
    SetErrorReporter(nullptr);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown.front().text, u"/nowhere/x.bmp: No such file or directory"_s);
    EXPECT_EQ(recorder.shown.front().icon, MessageIcon::Exclamation);
}

} // namespace
