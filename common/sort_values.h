// Shell sort of a list of values in place, ascending; texts compare by character code (UTF-16
// code units). A long sort (the font lists) lets the caller keep its windows alive: `progress`
// runs after every element moved, and a windowed caller passes one that processes pending
// user-interface events. Nothing may change the list while the sort runs.
#pragma once

#include <functional>
#include <utility>

namespace lumenset {

using SortProgress = std::function<void()>;

// Sorts any indexable list whose elements have operator< (QStringList, std::vector<int>, ...).
// The gaps are 1, 4, 13, 40, ... : the first one above the last index, then each divided by 3
// (to the nearest whole number, which for these gaps is the integer quotient) for every pass,
// down to 1.
template <typename List>
void SortValues(List &list, const SortProgress &progress = {})
{
    const auto count = static_cast<long long>(list.size());
    const long long last = count - 1;
    long long gap = 0;
    while (gap <= last)
        gap = 3 * gap + 1;
    while (gap > 1) {
        gap /= 3;
        for (long long i = gap; i < count; ++i) {
            auto held = std::move(list[i]);
            long long j = i;
            while (j >= gap && held < list[j - gap]) {
                list[j] = std::move(list[j - gap]);
                j -= gap;
                if (progress)
                    progress();
            }
            list[j] = std::move(held);
        }
    }
}

} // namespace lumenset
