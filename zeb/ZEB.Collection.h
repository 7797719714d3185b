#pragma once

#include <algorithm>
#include <memory>
#include <vector>

// Moves AItem to AIndex of AItems (to the end when AIndex is out of range). An
// item that belongs to a collection (AFrom) is taken out of it; a free item is
// taken into ownership. False when AFrom does not hold AItem.
template <typename TItem>
bool TakeIntoCollection(std::vector<std::unique_ptr<TItem>> &AItems, std::vector<std::unique_ptr<TItem>> *AFrom,
                        TItem *AItem, int AIndex)
{
    std::unique_ptr<TItem> owned;
    if (AFrom) {
        auto it = std::find_if(AFrom->begin(), AFrom->end(),
                               [AItem](const std::unique_ptr<TItem> &p) { return p.get() == AItem; });
        if (it == AFrom->end())
            return false;
        owned = std::move(*it);
        AFrom->erase(it);
    } else {
        owned.reset(AItem);
    }
    if (AIndex < 0 || AIndex > static_cast<int>(AItems.size()))
        AIndex = static_cast<int>(AItems.size());
    AItems.insert(AItems.begin() + AIndex, std::move(owned));
    return true;
}
