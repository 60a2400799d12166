// Lookups and tab stops of list boxes. A row's text may hold tabs: a list given tab stops shows
// each tab-separated piece as a column starting at its stop.
#pragma once

#include <QList>

class QComboBox;
class QListWidget;

namespace lumenset {

// The row data of list rows and combo entries (an item ID, a property number, a choice value).
inline constexpr int kItemDataRole = 0x0100; // Qt::UserRole

// Sets the list's tab stops, each in average character widths of the list's font (four dialog
// units each), and makes the list draw its rows as columns at those stops.
void SetListTabStops(QListWidget *list, const QList<int> &stops);

// The first row whose row data equals `value`, or -1.
int FindItemData(const QListWidget *list, int value);
int FindItemData(const QComboBox *combo, int value);

} // namespace lumenset
