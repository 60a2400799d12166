// Icons of the editor's toolbars: the desktop theme's where it has one, our own drawings
// otherwise, keyed by the toolbar button keys (New, Open, Save, …, Pointer, Label, Shape,
// Picture).
#pragma once

#include <QIcon>
#include <QString>

namespace lumenset {

QIcon ToolbarIcon(const QString &key);

} // namespace lumenset
