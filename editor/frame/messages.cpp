/*
 * Turns a message code and its argument into a box and shows it. EditorMessage looks up the text,
 * icon and buttons by code and fills the text from the argument's texts; ShowMessage hands that
 * box to PresentMessage. The list overload wraps its texts as a list and makes the same lookup.
 * InstallEditorErrorReporter routes every reported description through code 10.
 */
#include "editor/frame/messages.h"

#include "common/path_routines.h"
#include "editor/frame/app_info.h"

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// The texts of a list argument in index order; a single value gives one text.
QStringList ArgumentTexts(const Value &argument)
{
    QStringList texts;
    // A one-dimensional list gives one text per element, from its lower bound to its upper bound;
    // any other value gives one text of itself.
    if (argument.dimensions() == 1) {
        for (qint32 i = argument.lowerBound(); i <= argument.upperBound(); ++i)
            texts << argument.at(i).toText();
    } else {
        texts << argument.toText();
    }
    return texts;
}

QString ArgumentAt(const QStringList &texts, int index)
{
    // A missing argument reads as an empty text, so a box built from a short list still shows,
    // with a gap where that text would go.
    return index < texts.size() ? texts.at(index) : QString();
}

MessageBoxSpec Box(const QString &text, MessageIcon icon, MessageButtons buttons)
{
    return MessageBoxSpec{EditorTitle(), text, icon, buttons};
}

} // namespace

std::optional<MessageBoxSpec> EditorMessage(int code, const Value &argument)
{
    const QStringList a = ArgumentTexts(argument);
    switch (code) {
    case 1: {
        const QString path = ArgumentAt(a, 0);
        const QString title = path.isEmpty() ? UntitledName() : FileTitleOf(path);
        return Box(title + u"\nこのﾌｧｲﾙは変更されています。\n\n現在の内容を保存しますか?"_s,
                   MessageIcon::Question, MessageButtons::YesNoCancel);
    }
    case 2:
        return Box(u"このｶｰﾄﾞには差し込み設定がありません。差し込み設定はﾃﾞｰﾀﾍﾞｰｽとの接続に使われます。\r\r差し込み設定を作成しますか?"_s,
                   MessageIcon::Question, MessageButtons::YesNoCancel);
    case 3:
        return Box(ArgumentAt(a, 0) + u"\n認識できない形式です。"_s, MessageIcon::Exclamation, MessageButtons::Ok);
    case 4:
        return Box(ArgumentAt(a, 0) + u"ﾌｧｲﾙを開くことができません。"_s, MessageIcon::Exclamation,
                   MessageButtons::Ok);
    case 5:
        return Box(ArgumentAt(a, 0) + u"\n"_s + ArgumentAt(a, 1) + u"このﾌｧｲﾙを開くことができません。"_s,
                   MessageIcon::Exclamation, MessageButtons::Ok);
    case 7:
        return Box(u"ﾌﾟﾚﾋﾞｭｰを作成できません。\n\nﾍﾟｰｼﾞ設定を確認してください。"_s, MessageIcon::Exclamation,
                   MessageButtons::Ok);
    case 8:
        return Box(u"\""_s + ArgumentAt(a, 0) + u"\"の大きさは間違っています。"_s, MessageIcon::Exclamation,
                   MessageButtons::Ok);
    case 9:
        return Box(u"範囲外です : "_s + ArgumentAt(a, 0) + u"\n"_s + ArgumentAt(a, 1) + u" から "_s
                       + ArgumentAt(a, 2) + u" の数値を指定してください。"_s,
                   MessageIcon::Exclamation, MessageButtons::Ok);
    case 10:
        return Box(ArgumentAt(a, 0), MessageIcon::Exclamation, MessageButtons::Ok);
    // Codes outside the table, 6 among them, give nothing. ShowMessage then returns kResultNone
    // and shows no box.
    default:
        return std::nullopt;
    }
}

int ShowMessage(int code, const Value &argument)
{
    const std::optional<MessageBoxSpec> box = EditorMessage(code, argument);
    if (!box)
        return kResultNone;
    const int result = PresentMessage(*box);
    // Code 10 only reports, so the pressed button is dropped and callers always get kResultNone
    // for it.
    return code == 10 ? kResultNone : result;
}

int ShowMessage(int code, const QStringList &arguments)
{
    std::vector<Value> items;
    for (const QString &t : arguments)
        items.push_back(Value::text(t));
    // The list starts at element 0, as EditorMessage reads it: {"a.pkg", "bad header"} fills
    // arguments 0 and 1 of code 5.
    return ShowMessage(code, Value::list0(items));
}

// The editor's shared routines report their failures as message 10.
void InstallEditorErrorReporter()
{
    SetErrorReporter([](const QString &description) { ShowMessage(10, Value::text(description)); });
}

} // namespace lumenset
