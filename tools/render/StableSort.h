#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace vorzel::render
{

/** Sorts by `less`, equal items keeping their order: std::stable_sort's result, without the temporary buffer the
    standard library takes for it through a function clang flags as deprecated in every file that sorts. */
template <typename T, typename Less> void stableSort (std::vector<T>& items, Less less)
{
    std::vector<std::size_t> order (items.size());
    std::iota (order.begin(), order.end(), std::size_t { 0 });
    std::sort (order.begin(), order.end(),
               [&] (std::size_t a, std::size_t b)
               { return less (items[a], items[b]) || (! less (items[b], items[a]) && a < b); });
    std::vector<T> sorted;
    sorted.reserve (items.size());
    for (const auto index : order)
        sorted.push_back (std::move (items[index]));
    items = std::move (sorted);
}

} // namespace vorzel::render
