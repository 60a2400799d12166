/*
 * Implements the id-list operations. FindId scans or bisects, and InsertId and RemoveId build on
 * it, keeping slot 0 reserved.
 */
#include "common/id_list.h"

namespace lumenset {

namespace {

int BisectId(const IdList &list, qint16 value)
{
    int low = 0;
    int high = int(list.size()) - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const qint16 here = list[size_t(middle)];
        if (here == value)
            return middle;
        if (here < value)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // Absence returns 0, the reserved slot, which callers read as not found.
    return 0;
}

} // namespace

int FindId(const IdList &list, qint16 value, int mode)
{
    if (mode == kIdListInOrder) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == value)
                return int(i);
        }
        return 0;
    }
    if (mode == kIdListSorted)
        return BisectId(list, value);
    return 0;
}

void InsertId(IdList &list, qint16 value, int mode)
{
    if (mode != kIdListInOrder && mode != kIdListSorted)
        return;
    if (list.empty())
        list.push_back(0);
    if (mode == kIdListInOrder) {
        // The scan starts at 1 so the reserved 0 is never matched. For [0,5,7], inserting 5 gives
        // [0,7,5].
        for (size_t i = 1; i < list.size(); ++i) {
            if (list[i] == value) {
                RemoveId(list, value, kIdListInOrder);
                break;
            }
        }
        list.push_back(value);
        return;
    }
    if (FindId(list, value, kIdListSorted) != 0)
        return;
    // Walks from 1 to the first element not smaller than value. In [0,3,8] the value 5 goes at
    // index 2, giving [0,3,5,8].
    size_t place = 1;
    while (place < list.size() && list[place] < value)
        ++place;
    list.insert(list.begin() + std::ptrdiff_t(place), value);
}

void RemoveId(IdList &list, qint16 value, int mode)
{
    const int index = FindId(list, value, mode);
    // Index 0 means either absent or the reserved slot itself, so nothing is erased.
    if (index <= 0)
        return;
    list.erase(list.begin() + index);
}

} // namespace lumenset
