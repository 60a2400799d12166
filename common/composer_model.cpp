/*
 * Holds the window-free parts of ComposerModel: reset empties the table, list, path and flag, and
 * load resets, records the path and then hands the reading to the program's add.
 */
#include "common/composer_model.h"

namespace lumenset {

Value HeaderValueFromDialog(const Value &stored, const QString &text)
{
    return stored.toText() == text ? stored : Value::text(text);
}

void ComposerModel::reset()
{
    clearTable();
    m_list.clear();
    m_packagePath.clear();
    m_modified = false;
}

bool ComposerModel::load(const QString &path, ComposerMessage *failure)
{
    reset();
    m_packagePath = path;
    if (add(path, failure))
        return true;
    // A failed add also drops the path set above, so the model ends untitled and empty.
    reset();
    return false;
}

void ComposerModel::rename(int index, const QString &text)
{
    setTitle(m_list.at(index).row, text);
    m_list.setText(index, text);
    m_modified = true;
}

void ComposerModel::remove(int index)
{
    m_list.remove(index);
    m_modified = true;
}

} // namespace lumenset
