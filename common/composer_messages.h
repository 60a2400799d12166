// The message table of the two composers: codes 3 to 8, the same texts in both programs, with
// the program's title on every box. Failures of the composers' package operations come back as
// a ComposerMessage, which the window shows and the command-line tool prints.
#pragma once

#include "common/file_error.h"
#include "common/message_box.h"

#include <QStringList>

namespace lumenset {

namespace ComposerCode {
constexpr int NotRecognised = 3; // path: "…認識できない形式です。"
constexpr int DiskNotReady = 4;  // description: "…ﾌｧｲﾙを開くことができません。"
constexpr int CannotOpen = 5;    // path, description: "…このﾌｧｲﾙを開くことができません。"
constexpr int ConfirmDelete = 6; // title: "'…' を削除します。"
constexpr int AskToSave = 7;     // file name or empty for an unnamed package
constexpr int Error = 8;         // the text unchanged
} // namespace ComposerCode

struct ComposerMessage {
    int code = 0;
    QStringList args;
    bool operator==(const ComposerMessage &) const = default;
};

// The stand-in name of a package that has never been saved.
QString ComposerUntitledName(); // "無題"

// The box of a message; codes outside 3 to 8 give an empty text (a composer with further
// messages of its own builds their boxes itself, with the same title).
MessageBoxSpec ComposerMessageBox(const QString &programTitle, const ComposerMessage &message);

// Shows the message through the message presenter and returns the button pressed.
int ShowComposerMessage(const QString &programTitle, const ComposerMessage &message);

// The message a failed read of `path` is reported with: 5 for a missing file, a bad name or
// path and no access, 4 for a drive that is not ready, 8 with the description otherwise.
ComposerMessage ReadFailureMessage(const QString &path, const FileError &error);

// The message a failed write is reported with: 8 with the reason, naming `path` first when the
// reason does not.
ComposerMessage WriteFailureMessage(const QString &path, const FileError &error);

} // namespace lumenset
