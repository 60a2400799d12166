// Integer id lists: the selection and the kinds of the selected items. Element 0 is always 0
// and carries no id; elements 1..n hold ids (1 or more), so the count is size() - 1. A list is
// kept either in insertion order (mode 0) or sorted ascending without duplicates (mode 1); each
// operation is told which.
#pragma once

#include <QtGlobal>

#include <vector>

namespace lumenset {

using IdList = std::vector<qint16>;

enum IdListMode : int {
    kIdListInOrder = 0, // insertion order, searched linearly
    kIdListSorted = 1,  // ascending without duplicates, searched by bisection
};

// An empty list: element 0 only.
inline IdList NewIdList() { return IdList{0}; }

// The index of `value`, or 0 when it is absent (mode 0: the first of indices 0..n; mode 1: a
// bisection over indices 0..n). Other modes find nothing.
int FindId(const IdList &list, qint16 value, int mode);

// Mode 0: a value already in the list (indices 1..n) is removed and then appended, so it
// moves to the end. Mode 1: a value already present changes nothing; otherwise it is inserted
// at its sorted place. A list without its element 0 gets it first. Other modes change nothing.
void InsertId(IdList &list, qint16 value, int mode);

// Removes `value` (found as FindId does) and moves the later elements down; nothing changes
// when it is absent. Element 0 is never removed, so removing 0 changes nothing.
void RemoveId(IdList &list, qint16 value, int mode);

} // namespace lumenset
