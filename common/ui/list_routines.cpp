/*
 * Draws list rows as columns at tab stops through an item delegate installed on the list, and
 * finds list and combo rows by their integer row data. SetListTabStops reuses a delegate of this
 * kind already on the list and changes only its stops, so repeated calls do not stack delegates.
 * Stops are measured in the font's average character width on every paint, so the columns follow
 * the list's font.
 */
#include "common/ui/list_routines.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// The average character width of a font as dialog units measure it: the mean advance of the
// 52 Latin letters, rounded.
int AverageCharWidth(const QFontMetrics &metrics)
{
    const int letters = metrics.horizontalAdvance(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s);
    // Halves the mean advance of two letters, rounding: 52 letters totalling 364 pixels give 364 /
    // 26 = 14, then (14 + 1) / 2 = 7 pixels.
    return (letters / 26 + 1) / 2;
}

// Draws a row's tab-separated pieces as columns.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(const QList<int> &stops, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_stops(stops)
    {
    }

    void setStops(const QList<int> &stops) { m_stops = stops; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QStringList pieces = opt.text.split(u'\t');
        opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // The style draws the item with its text cleared, so it paints only the background,
        // selection and focus, and the pieces are then drawn over it.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget); // background, selection, focus

        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 0, -2, 0);
        const int unit = AverageCharWidth(opt.fontMetrics);
        // Text and lines take the palette group of a disabled or inactive widget, matching what
        // the style drew.
        QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const bool selected = opt.state & QStyle::State_Selected;

        painter->save();
        painter->setClipRect(opt.rect);
        painter->setFont(opt.font);
        int x = area.left();
        for (qsizetype k = 0; k < pieces.size(); ++k) {
            // A piece is last when it is the final one or no stop is left for it. With stops {10,
            // 20} and the row "a\tb\tc\td", "c" is last and is drawn as "c d" out to the right
            // edge.
            const bool last = k + 1 == pieces.size() || k >= m_stops.size();
            // Stops count from the text area's left edge, not from the previous column: with a
            // 7-pixel unit, a stop of 20 ends the column 140 pixels in.
            const int end = last ? area.right() + 1 : area.left() + m_stops.at(k) * unit;
            // A piece past the last stop runs on with the rest of the row.
            const QString text = last ? QStringList(pieces.mid(k)).join(u' ') : pieces.at(k);
            if (k > 0 && !selected) {
                painter->setPen(opt.palette.color(group, QPalette::Mid));
                // A separator in the Mid colour is drawn 3 pixels left of each column after the
                // first, but not on selected rows.
                painter->drawLine(x - 3, opt.rect.top(), x - 3, opt.rect.bottom());
            }
            // Text stops 4 pixels short of the column's end and is elided with an ellipsis. When
            // stops overlap, the width is held at 0 instead of going negative.
            const QRect cell(x, area.top(), std::max(0, end - x - 4), area.height());
            painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                              opt.fontMetrics.elidedText(text, Qt::ElideRight, cell.width()));
            if (last)
                break;
            x = end;
        }
        painter->restore();
    }

private:
    QList<int> m_stops;
};

} // namespace

void SetListTabStops(QListWidget *list, const QList<int> &stops)
{
    // Only a delegate of this kind is updated; any other delegate is replaced, and the new one is
    // owned by the list.
    if (auto *delegate = dynamic_cast<TabStopDelegate *>(list->itemDelegate()))
        delegate->setStops(stops);
    else
        list->setItemDelegate(new TabStopDelegate(stops, list));
    list->viewport()->update();
}

int FindItemData(const QListWidget *list, int value)
{
    for (int row = 0; row < list->count(); ++row) {
        bool ok = false;
        // The ok check stops rows with no data or non-numeric data, whose toInt() gives 0, from
        // matching a value of 0.
        if (list->item(row)->data(kItemDataRole).toInt(&ok) == value && ok)
            return row;
    }
    return -1;
}

int FindItemData(const QComboBox *combo, int value)
{
    for (int row = 0; row < combo->count(); ++row) {
        bool ok = false;
        if (combo->itemData(row, kItemDataRole).toInt(&ok) == value && ok)
            return row;
    }
    return -1;
}

} // namespace lumenset
