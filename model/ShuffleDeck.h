#pragma once
// Random order without repeats: every picture of the catalogue is drawn once before any is
// drawn again. The deck follows the catalogue it is given at each draw, however it changed.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

class TShuffleDeck {
public:
    // The index into pictures of the next draw, without drawing it; -1 when pictures is
    // empty. First the deck follows pictures (a picture added joins the part not yet shown, a
    // removed one leaves it); when every picture has been shown it is shuffled anew, and then
    // its first draw is not the picture drawn last (unless that is the only one). Repeated
    // peeks give the same index and take nothing more from random.
    std::int32_t Peek(const std::vector<std::string>& pictures, std::mt19937& random);
    // Peek, and the picture counts as shown.
    std::int32_t Draw(const std::vector<std::string>& pictures, std::mt19937& random);

    // How many pictures of the round are still to be shown (as of the last peek or draw).
    std::size_t Unshown() const { return Unshown_.size(); }

private:
    void Follow(const std::vector<std::string>& pictures, std::mt19937& random);
    void Reshuffle(std::mt19937& random);
    void InsertAtRandom(std::int32_t index, std::mt19937& random);

    // The catalogue as last followed, one hash per path: 8 bytes a picture, compared in one
    // pass at each draw.
    std::vector<std::size_t> Hashes_;
    std::vector<std::int32_t> Unshown_; // indices into that catalogue; the next draw is last
    std::size_t LastDrawn_ = 0;         // hash of the path drawn last
    bool HasLastDrawn_ = false;
};
