/*
 * Turns composer message codes and their arguments into message-box specs, and maps failed file
 * reads and writes onto those codes. ComposerMessageBox starts from an exclamation box with an OK
 * button and the program's title, then sets the text, icon and buttons for each code.
 * ShowComposerMessage hands that spec to PresentMessage and passes back its result. The two
 * failure helpers only build ComposerMessage values.
 */
#include "common/composer_messages.h"

#include "common/path_routines.h"

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// A missing argument reads as an empty string, so a message with too few arguments still builds a
// box.
QString ArgumentAt(const QStringList &args, int index)
{
    return index < args.size() ? args.at(index) : QString();
}

} // namespace

QString ComposerUntitledName()
{
    return u"無題"_s;
}

MessageBoxSpec ComposerMessageBox(const QString &programTitle, const ComposerMessage &message)
{
    const QStringList &a = message.args;
    // Codes that the switch does not list keep this default with an empty text.
    MessageBoxSpec box{programTitle, QString(), MessageIcon::Exclamation, MessageButtons::Ok};
    switch (message.code) {
    case ComposerCode::NotRecognised:
        box.text = ArgumentAt(a, 0) + u"\n認識できない形式です。"_s;
        break;
    case ComposerCode::DiskNotReady:
        box.text = ArgumentAt(a, 0) + u"ﾌｧｲﾙを開くことができません。"_s;
        break;
    case ComposerCode::CannotOpen:
        box.text = ArgumentAt(a, 0) + u"\n"_s + ArgumentAt(a, 1) + u"このﾌｧｲﾙを開くことができません。"_s;
        break;
    case ComposerCode::ConfirmDelete:
        box.text = u"'"_s + ArgumentAt(a, 0) + u"' を削除します。"_s;
        box.icon = MessageIcon::Question;
        box.buttons = MessageButtons::OkCancel;
        break;
    case ComposerCode::AskToSave: {
        const QString path = ArgumentAt(a, 0);
        box.text = (path.isEmpty() ? ComposerUntitledName() : FileTitleOf(path))
            + u"\nこのﾌｧｲﾙは変更されています。\n\n現在の内容を保存しますか?"_s;
        box.icon = MessageIcon::Question;
        box.buttons = MessageButtons::YesNoCancel;
        break;
    }
    case ComposerCode::Error:
        box.text = ArgumentAt(a, 0);
        break;
    default:
        break;
    }
    return box;
}

int ShowComposerMessage(const QString &programTitle, const ComposerMessage &message)
{
    return PresentMessage(ComposerMessageBox(programTitle, message));
}

ComposerMessage ReadFailureMessage(const QString &path, const FileError &error)
{
    // Open failures are tested first, so they come back as CannotOpen even if their number is also
    // DiskNotReady.
    if (error.isOpenFailure())
        return ComposerMessage{ComposerCode::CannotOpen, {path, error.description}};
    if (error.number == FileErrorNumber::DiskNotReady)
        return ComposerMessage{ComposerCode::DiskNotReady, {error.description}};
    return ComposerMessage{ComposerCode::Error, {error.description}};
}

ComposerMessage WriteFailureMessage(const QString &path, const FileError &error)
{
    QString text = error.description;
    // With path "/a/b.qkx" and description "disk full" the text becomes "/a/b.qkx\ndisk full"; a
    // description that already contains the path is kept unchanged.
    if (!text.contains(path))
        text = path + u"\n"_s + text;
    return ComposerMessage{ComposerCode::Error, {text}};
}

} // namespace lumenset
