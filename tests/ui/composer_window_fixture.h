// What the window tests of both composers share: the file dialogs answered from a queue, the
// list's texts, and a click on an entry.
#pragma once

#include "common/ui/composer_window.h"

#include <QListWidget>
#include <QTest>

namespace lumenset::testing {

// The window's file dialogs take their answers from `answers` in turn (several files of one
// dialog joined by "|"; none left: cancelled) and record what they were asked in `requests`.
inline void AnswerFileDialogs(composer::frmMain &window, QStringList &answers, QList<FileDialogRequest> &requests)
{
    const auto answer = [&answers, &requests](const FileDialogRequest &request) {
        requests << request;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    window.chooseFile = answer;
    window.chooseFiles = [answer](const FileDialogRequest &request) {
        const QString paths = answer(request);
        return paths.isEmpty() ? QStringList() : paths.split(u'|');
    };
}

inline QStringList ListedEntries(const composer::frmMain &window)
{
    QStringList texts;
    for (int i = 0; i < window.lstComp->count(); ++i)
        texts << window.lstComp->item(i)->text();
    return texts;
}

inline void ClickEntry(composer::frmMain &window, int index)
{
    const QRect r = window.lstComp->visualItemRect(window.lstComp->item(index));
    QTest::mouseClick(window.lstComp->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

} // namespace lumenset::testing
