/*
 * Turns edits into undo steps. The outermost EditStep on a state creates a CardStepRecorder when
 * it is constructed. When it is destroyed, it turns what the recorder saw into a CardStep carrying
 * the selection before and after, and pushes that step onto the undo stack. Inner scopes only
 * count themselves in openSteps. The file also builds merge keys and the Undo and Redo captions.
 */
#include "editor/window/edit_step.h"

#include <QStringList>

#include <algorithm>

namespace lumenset {

using namespace Qt::StringLiterals;

EditStep::EditStep(EditorState &state, const QString &name)
    : m_state(state)
    , m_name(name)
    , m_selection(state.selection)
{
    // The post-increment means only the scope that finds no other scope open becomes the recorder.
    if (m_state.openSteps++ == 0)
        m_recorder = std::make_unique<CardStepRecorder>(m_state.doc, m_state.items);
}

EditStep::~EditStep()
{
    // openSteps falls back for inner scopes too, so the next outermost scope records again.
    --m_state.openSteps;
    if (!m_recorder)
        return;
    CardStep step = m_recorder->finish(m_name);
    if (m_recorder->tableReplaced()) {
        // The card was replaced whole: the steps so far belong to another card.
        m_state.undoStack.clear();
    } else {
        step.mergeKey = m_mergeKey;
        step.selectionBefore = m_selection;
        step.selectionAfter = m_state.selection;
        // A step folded into the one before it may bring the card back to where it was saved.
        if (m_state.undoStack.push(std::move(step), m_mayMerge) && m_state.undoStack.isClean())
            m_state.fNeedSave = false;
    }
    m_state.UndoChanged();
}

void PushEditStep(EditorState &state, CardStep step)
{
    step.selectionBefore = state.selection;
    step.selectionAfter = state.selection;
    // When the stack takes the step, the card is marked modified.
    if (state.undoStack.push(std::move(step)))
        state.fNeedSave = true;
    state.UndoChanged();
}

QString StepMergeKey(const QString &kind, const IdList &ids)
{
    // Element 0 is skipped and the IDs are sorted, so the order of selection does not matter:
    // "nudge" with {0, 5, 3} gives "nudge 3 5".
    IdList sorted(ids.begin() + (ids.empty() ? 0 : 1), ids.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList parts{kind};
    for (const qint16 id : sorted)
        parts << QString::number(id);
    return parts.join(u' ');
}

namespace {

QString Caption(const QString &command, QChar mnemonic, const QString &stepName)
{
    if (stepName.isEmpty())
        return command + u"(&"_s + mnemonic + u')';
    QString name = stepName;
    // Ampersands in the step name are doubled so they show literally instead of marking a
    // mnemonic: "A&B" becomes "元に戻す: A&&B(&U)".
    name.replace(u'&', u"&&"_s);
    return command + u": "_s + name + u"(&"_s + mnemonic + u')';
}

QString ToolTip(const QString &command, const QString &stepName)
{
    return stepName.isEmpty() ? command : command + u": "_s + stepName;
}

} // namespace

QString UndoCaption(const QString &stepName)
{
    return Caption(u"元に戻す"_s, u'U', stepName);
}

QString RedoCaption(const QString &stepName)
{
    return Caption(u"やり直し"_s, u'R', stepName);
}

QString UndoToolTip(const QString &stepName)
{
    return ToolTip(u"元に戻す"_s, stepName);
}

QString RedoToolTip(const QString &stepName)
{
    return ToolTip(u"やり直し"_s, stepName);
}

} // namespace lumenset
