// How the editor's windows make undo steps: an EditStep scope around an edit records what the
// edit changes in the card (the rebuild that ends it included) and pushes it onto the undo stack
// as one step when the scope ends. Scopes nest; only the outermost one makes the step, so a
// command built from other commands (Cut: Copy and Delete) is one step.
#pragma once

#include "editor/window/editor_state.h"

#include <QString>

#include <memory>

namespace lumenset {

class EditStep {
public:
    EditStep(EditorState &state, const QString &name);
    ~EditStep();
    EditStep(const EditStep &) = delete;
    EditStep &operator=(const EditStep &) = delete;

    // Gives the step a merge key, and with `mayMerge` lets it fold into the step made just
    // before it when that one has the same key: typing into one property of the same items, a
    // burst of arrow keys on the same items.
    void mergeWith(const QString &key, bool mayMerge = true)
    {
        m_mergeKey = key;
        m_mayMerge = mayMerge;
    }

private:
    EditorState &m_state;
    QString m_name;
    QString m_mergeKey;
    bool m_mayMerge = false;
    IdList m_selection;
    std::unique_ptr<CardStepRecorder> m_recorder; // only in the outermost scope
};

// Pushes a step made elsewhere (ChangeCardSlots for a dialog that sets card slots), with the
// selection as it stands; the card is then modified. Nothing for an empty step.
void PushEditStep(EditorState &state, CardStep step);

// The merge key of an edit of the items in `ids` (element 0 carries nothing), e.g. "nudge" or a
// property number: the kind of edit and the items, in any order.
QString StepMergeKey(const QString &kind, const IdList &ids);

// The Edit menu's captions with the name of the step they would take ("元に戻す: 移動(&U)"),
// or the plain command ("元に戻す(&U)") when there is none; and the toolbar's tool tips.
QString UndoCaption(const QString &stepName);
QString RedoCaption(const QString &stepName);
QString UndoToolTip(const QString &stepName);
QString RedoToolTip(const QString &stepName);

} // namespace lumenset
