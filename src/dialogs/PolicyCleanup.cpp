#include "dialogs/PolicyCleanup.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace game {

namespace {

constexpr int kPasses = 500;

// Every step of the clean-up deletes characters, so the text is kept whole and the living
// characters are chained; a deletion is then O(1) instead of moving megabytes 2000 times.
// Each pattern keeps a bound below which it cannot occur, so no search starts over from the top.
class ChainedText {
public:
    explicit ChainedText(const std::string& text) : s_(text), n_(static_cast<uint32_t>(text.size())) {
        next_.resize(n_ + 2);
        prev_.resize(n_ + 2);
        for (uint32_t i = 0; i < n_; ++i) {
            next_[i] = i + 1;
            prev_[i] = i == 0 ? head() : i - 1;
        }
        next_[head()] = n_ == 0 ? end() : 0;
        prev_[end()] = n_ == 0 ? head() : n_ - 1;
    }

    uint32_t first() const { return next_[head()]; }
    uint32_t end() const { return n_; }

    // The first occurrence at or after `from`, else end().
    uint32_t find(std::string_view pattern, uint32_t from) const {
        for (uint32_t p = from; p != end(); p = next_[p])
            if (s_[p] == pattern[0] && matches(p, pattern)) return p;
        return end();
    }

    // Deletes `count` living characters from `at`; returns the character after them.
    uint32_t erase(uint32_t at, size_t count) {
        uint32_t after = at;
        for (size_t i = 0; i < count && after != end(); ++i) after = next_[after];
        return unlink(at, after);
    }

    // Deletes the run of `c` that starts at `at`; returns the character after it.
    uint32_t eraseRun(uint32_t at, char c) {
        uint32_t after = at;
        while (after != end() && s_[after] == c) after = next_[after];
        return unlink(at, after);
    }

    // `steps` living characters back from `from` (not before the first one).
    uint32_t back(uint32_t from, size_t steps) const {
        uint32_t p = from;
        for (size_t i = 0; i < steps && prev_[p] != head(); ++i) p = prev_[p];
        return p;
    }

    std::string text() const {
        std::string out;
        out.reserve(n_);
        for (uint32_t p = first(); p != end(); p = next_[p]) out += s_[p];
        return out;
    }

    uint32_t following(uint32_t p) const { return next_[p]; }

    bool matches(uint32_t p, std::string_view pattern) const {
        for (char c : pattern) {
            if (p == end() || s_[p] != c) return false;
            p = next_[p];
        }
        return true;
    }

private:
    uint32_t head() const { return n_ + 1; }

    uint32_t unlink(uint32_t from, uint32_t to) {
        const uint32_t before = prev_[from];
        next_[before] = to;
        prev_[to] = before;
        return to;
    }

    const std::string& s_;
    uint32_t n_;
    std::vector<uint32_t> next_, prev_;
};

struct Step {
    std::string_view pattern;
    size_t erase;            // characters deleted at the occurrence
    bool collapseRun = false; // instead: the run of the pattern's character becomes one
};

constexpr std::array<Step, 4> kSteps{{
    {"  ", 0, true}, // one space stays, so that the words and sentences it parts stay apart
    {"\t", 1},
    {"<br /><br />", 6}, // the pair becomes one
    {"<br />", 6},
}};

} // namespace

std::string removeLayoutClutter(const std::string& page) {
    if (page.empty()) return page;
    ChainedText text(page);
    std::array<uint32_t, kSteps.size()> bound{};
    bound.fill(text.first());
    for (int pass = 0; pass < kPasses; ++pass) {
        bool changed = false;
        for (size_t i = 0; i < kSteps.size(); ++i) {
            uint32_t at = text.find(kSteps[i].pattern, bound[i]);
            bound[i] = at;
            if (at == text.end()) continue;
            changed = true;
            const Step& step = kSteps[i];
            const uint32_t start = step.collapseRun ? text.following(at) : at;
            const uint32_t after =
                step.collapseRun ? text.eraseRun(start, step.pattern[0]) : text.erase(start, step.erase);
            // A deletion can only make new occurrences that span the join.
            for (size_t j = 0; j < kSteps.size(); ++j) {
                const uint32_t join = text.back(after, kSteps[j].pattern.size() - 1);
                if (bound[j] < start) {
                    bound[j] = std::min(bound[j], join);
                } else if (bound[j] < after) {
                    bound[j] = join; // its bound was deleted: look again from the join
                } else {
                    for (uint32_t p = join; p != after; p = text.following(p))
                        if (text.matches(p, kSteps[j].pattern)) {
                            bound[j] = p;
                            break;
                        }
                }
            }
        }
        if (!changed) break; // nothing left to remove: later passes change nothing
    }
    return text.text();
}

std::string cutToBody(const std::string& text) {
    static const std::string open = "<body>", close = "</body>";
    size_t start = text.find(open);
    if (start == std::string::npos) start = 0;
    size_t stop = text.find(close, start);
    return text.substr(start, stop == std::string::npos ? std::string::npos : stop + close.size() - start);
}

std::string cleanPolicyPage(const std::string& page) { return cutToBody(removeLayoutClutter(page)); }

} // namespace game
