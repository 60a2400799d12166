// The two tool windows over one editor state, as the main window sets them up: the canvas hooks
// record what they were asked, and selecting one item makes it the whole selection.
#pragma once

#include "common/ui/japanese_fonts.h"
#include "editor/document/doc_state.h"
#include "editor/window/editor_state.h"
#include "editor/window/frm_node.h"
#include "editor/window/frm_prop.h"

#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

Q_DECLARE_METATYPE(lumenset::Value)

namespace lumenset {
// Readable values in test failure messages.
inline char *toString(const Value &value)
{
    return qstrdup(qPrintable(value.debugText()));
}
} // namespace lumenset

namespace lumenset::testing {

struct ToolWindows {
    ToolWindows()
    {
        ResetDocState(state.doc, state.items);
        state.renderCanvas = [this](int mode) { renders.append(mode); };
        state.selectOnly = [this](qint16 id) {
            state.selection = NewIdList();
            if (id > 0)
                InsertId(state.selection, id, kIdListInOrder);
        };
        owner = std::make_unique<QWidget>();
        node = new frmNode(&state, owner.get());
        prop = new frmProp(&state, owner.get());
        node->setPropertyWindow(prop);
        prop->setItemWindow(node);
    }

    // Selects the items as a band selection does: all of them, the first current.
    void selectItems(const IdList &ids)
    {
        state.selection = ids;
        node->NodeSelect(ids.size() > 1 ? ids[1] : qint16(0));
    }

    static QStringList rowTexts(const QListWidget *list)
    {
        QStringList rows;
        for (int r = 0; r < list->count(); ++r)
            rows << list->item(r)->text();
        return rows;
    }

    static void clickRow(QListWidget *list, int row)
    {
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    EditorState state;
    QList<int> renders;
    std::unique_ptr<QWidget> owner;
    frmNode *node;
    frmProp *prop;
};

// Saves a picture of the window when LUMENSET_GRAB_DIR names a folder (for looking at it).
inline void GrabWindow(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("LUMENSET_GRAB_DIR");
    if (dir.isEmpty())
        return;
    QCoreApplication::sendPostedEvents(); // pending layout requests
    window->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

} // namespace lumenset::testing
