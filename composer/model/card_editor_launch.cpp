/*
 * Builds the card editor's command and starts it. CardEditorCommand only composes the program and
 * its arguments; StartCardEditor reads the stored folder, starts the program detached and words
 * the reason for any failure.
 */
#include "composer/model/card_editor_launch.h"

#include "common/settings_store.h"
#include "editor/frame/editor_settings.h"

#include <QDir>
#include <QProcess>

namespace lumenset {

using namespace Qt::StringLiterals;

ProgramCommand CardEditorCommand(const QString &installedDirectory, const QString &packagePath, int card)
{
    const QString name = u"pellin"_s;
    // With no folder, the bare name is left to the PATH search.
    const QString program = installedDirectory.isEmpty() ? name : QDir(installedDirectory).filePath(name);
    return ProgramCommand{program, {u"/C:"_s + QString::number(card), packagePath}};
}

bool StartCardEditor(const QString &packagePath, int card, QString *errorText)
{
    const QString folder = GetSetting(SettingsApplication(), EditorSection(), u"InstalledDirectory"_s);
    const ProgramCommand command = CardEditorCommand(folder, packagePath, card);
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    // The program is started detached, so this QProcess only carries its settings and nothing
    // waits for the editor.
    if (process.startDetached())
        return true;
    if (errorText) {
        *errorText = u"ｶｰﾄﾞ ｴﾃﾞｨﾀ \""_s + command.program + u"\" を起動できません。\n"_s + process.errorString();
        // An empty folder means PATH was searched, which the message says.
        if (folder.isEmpty())
            *errorText += u"\n(ｶｰﾄﾞ ｴﾃﾞｨﾀのﾌｫﾙﾀﾞｰが設定されていないため、PATH から探しました。)"_s;
    }
    return false;
}

} // namespace lumenset
