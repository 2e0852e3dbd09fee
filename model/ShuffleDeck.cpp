#include "ShuffleDeck.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

std::vector<std::size_t> HashesOf(const std::vector<std::string>& pictures) {
    std::vector<std::size_t> hashes;
    hashes.reserve(pictures.size());
    std::hash<std::string> hash;
    for (const std::string& path : pictures)
        hashes.push_back(hash(path));
    return hashes;
}

std::int32_t Uniform(std::int32_t last, std::mt19937& random) {
    return std::uniform_int_distribution<std::int32_t>(0, last)(random);
}

} // namespace

std::int32_t TShuffleDeck::Peek(const std::vector<std::string>& pictures, std::mt19937& random) {
    Follow(pictures, random);
    if (Hashes_.empty())
        return -1;
    if (Unshown_.empty())
        Reshuffle(random);
    return Unshown_.back();
}

std::int32_t TShuffleDeck::Draw(const std::vector<std::string>& pictures, std::mt19937& random) {
    const std::int32_t index = Peek(pictures, random);
    if (index < 0)
        return index;
    Unshown_.pop_back();
    LastDrawn_ = Hashes_[static_cast<std::size_t>(index)];
    HasLastDrawn_ = true;
    return index;
}

void TShuffleDeck::Follow(const std::vector<std::string>& pictures, std::mt19937& random) {
    std::vector<std::size_t> hashes = HashesOf(pictures);
    if (hashes == Hashes_)
        return;
    // Where each unshown picture stood in the deck, so the survivors keep their order.
    std::unordered_map<std::size_t, std::size_t> unshownAt;
    for (std::size_t at = 0; at < Unshown_.size(); ++at)
        unshownAt[Hashes_[static_cast<std::size_t>(Unshown_[at])]] = at;
    const std::unordered_set<std::size_t> known(Hashes_.begin(), Hashes_.end());
    std::vector<std::pair<std::size_t, std::int32_t>> survivors;
    std::vector<std::int32_t> added;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        const auto at = unshownAt.find(hashes[i]);
        if (at != unshownAt.end())
            survivors.emplace_back(at->second, index);
        else if (known.count(hashes[i]) == 0)
            added.push_back(index);
    }
    std::stable_sort(survivors.begin(), survivors.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Hashes_ = std::move(hashes);
    Unshown_.clear();
    for (const auto& survivor : survivors)
        Unshown_.push_back(survivor.second);
    for (const std::int32_t index : added)
        InsertAtRandom(index, random);
}

void TShuffleDeck::Reshuffle(std::mt19937& random) {
    Unshown_.clear();
    for (std::size_t i = 0; i < Hashes_.size(); ++i)
        InsertAtRandom(static_cast<std::int32_t>(i), random);
    // The round's first draw would repeat the last one: it changes places with another.
    const auto last = static_cast<std::int32_t>(Unshown_.size()) - 1;
    if (HasLastDrawn_ && last > 0 &&
        Hashes_[static_cast<std::size_t>(Unshown_.back())] == LastDrawn_)
        std::swap(Unshown_.back(), Unshown_[static_cast<std::size_t>(Uniform(last - 1, random))]);
}

void TShuffleDeck::InsertAtRandom(std::int32_t index, std::mt19937& random) {
    // Appended, then swapped with a uniformly chosen place: every place is equally likely.
    Unshown_.push_back(index);
    const auto last = static_cast<std::int32_t>(Unshown_.size()) - 1;
    std::swap(Unshown_.back(), Unshown_[static_cast<std::size_t>(Uniform(last, random))]);
}
