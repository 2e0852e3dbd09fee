#include "ShuffleDeck.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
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
    // Each picture's index in the catalogue as last followed, -1 for a new one. A change
    // usually leaves long runs at both ends in place: only what lies between them is looked up.
    const std::size_t oldCount = Hashes_.size(), newCount = hashes.size();
    std::size_t head = 0, tail = 0;
    while (head < oldCount && head < newCount && Hashes_[head] == hashes[head])
        ++head;
    while (tail < oldCount - head && tail < newCount - head &&
           Hashes_[oldCount - 1 - tail] == hashes[newCount - 1 - tail])
        ++tail;
    std::unordered_map<std::size_t, std::int32_t> oldIndex;
    oldIndex.reserve(oldCount - head - tail);
    for (std::size_t k = head; k < oldCount - tail; ++k)
        oldIndex.emplace(Hashes_[k], static_cast<std::int32_t>(k));
    std::vector<std::int32_t> was(newCount, -1);
    for (std::size_t i = 0; i < newCount; ++i) {
        if (i < head) {
            was[i] = static_cast<std::int32_t>(i);
        } else if (i >= newCount - tail) {
            was[i] = static_cast<std::int32_t>(i + oldCount - newCount);
        } else {
            const auto found = oldIndex.find(hashes[i]);
            if (found != oldIndex.end())
                was[i] = found->second;
        }
    }
    // The unshown survivors keep their places in the deck; new pictures join at random places.
    std::vector<std::int32_t> deckPlace(oldCount, -1);
    for (std::size_t at = 0; at < Unshown_.size(); ++at)
        deckPlace[static_cast<std::size_t>(Unshown_[at])] = static_cast<std::int32_t>(at);
    std::vector<std::int32_t> kept(Unshown_.size(), -1), added;
    for (std::size_t i = 0; i < newCount; ++i) {
        const auto index = static_cast<std::int32_t>(i);
        if (was[i] < 0) {
            added.push_back(index);
        } else if (const std::int32_t at = deckPlace[static_cast<std::size_t>(was[i])]; at >= 0) {
            if (kept[static_cast<std::size_t>(at)] < 0)
                kept[static_cast<std::size_t>(at)] = index;
            else
                added.push_back(index); // a second copy of one path
        }
    }
    Hashes_ = std::move(hashes);
    Unshown_.clear();
    for (const std::int32_t index : kept)
        if (index >= 0)
            Unshown_.push_back(index);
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
