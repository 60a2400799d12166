// The merge-field dialog: the card's merge-field table as a list of lines (item name,
// candidate field names, connected field name) with a new-entry line at the end, edited through
// two text boxes and the buttons beside the list. OK writes the table into card slot 9.
#pragma once

#include "common/value.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lumenset {

class DocState;
class ItemTable;

class dlgTolField : public QDialog {
    Q_OBJECT

public:
    // The dialog reads the card's labels for "自動設定(&A)" and writes card slot 9 on OK.
    dlgTolField(DocState &doc, const ItemTable &items, QWidget *parent = nullptr);

    // Adds an entry for every bracketed name of the card's label captions that `MyCon` lacks.
    void AutoArray(Value &MyCon) const;
    // Inserts an entry line at `position` (-1: just above the new-entry line; other negative
    // positions count as 0) and enables the delete button.
    void ListAdd(const QString &MyItem, const QString &MyAlias, const QString &MyField, int position = -1);
    // Deletes the entry line at `MyIndex`; the new-entry line and -1 are refused.
    void ListDel(int MyIndex);
    // Rewrites the line at `NowIndex` with the item name and candidates (keeping its connected
    // field name), or makes a new entry there when it is the new-entry line.
    void ListRefresh(const QString &MyItem, const QString &MyAlias, int NowIndex);
    // Reads the line at `NowIndex`; false (nothing read) for -1 or a position past the list.
    bool ListData(int NowIndex, QString &MyItem, QString &MyAlias, QString &MyField) const;
    // The table of the entry lines (the new-entry line is not stored).
    Value ListToTable() const;
    // Fills the list from a table, with the new-entry line at the end, and selects the first line.
    void TableToList(const Value &table);

    int xCmd = 2; // 1 OK, 2 cancelled

    QLineEdit *txt0 = nullptr; // "項目名(&N):"
    QLineEdit *txt1 = nullptr; // "接続先ﾌｨｰﾙﾄﾞ名の候補(&C):"
    QListWidget *lstFD = nullptr;
    QPushButton *cmdUp = nullptr;
    QPushButton *cmdDown = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDel = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdAutoArray = nullptr;

protected:
    void reject() override;

private:
    bool isNewEntryLine(int row) const;
    void selectLine(int row);
    void lineSelected();
    void textChanged();
    void insertEmpty();
    void deleteSelected();
    void moveSelected(int step);
    void autoArrayClicked();
    void ok();

    DocState &m_doc;
    const ItemTable &m_items;
    bool m_fChangeOff = false;
};

} // namespace lumenset
