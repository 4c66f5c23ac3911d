#pragma once
#include <cstddef>
#include <list>
#include <unordered_map>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;

namespace rt {

class TextField;

// The laid-out text of every text field, made in one shared context and bounded in bytes: the
// field drawn or measured least lately gives its layout up and lays out again when next used.
// One for the process (text lives on the frames' thread).
class TextLayouts {
public:
    static constexpr size_t kDefaultBudgetMb = 8;
    static TextLayouts& shared();

    // A new empty layout: no hinting and unrounded positions, so metrics do not depend on the
    // target's scale.
    PangoLayout* newLayout();
    // The field's layout was just used; it takes about `bytes`. Others may be dropped for it.
    void used(const TextField& field, size_t bytes);
    // The field dropped its layout or is going.
    void forget(const TextField& field);

    // Roughly what a layout of `textBytes` of text takes (Pango does not say).
    static size_t estimate(size_t textBytes);

    size_t bytes() const { return bytes_; }
    size_t byteBudget() const { return budget_; }
    void setByteBudget(size_t bytes);

private:
    TextLayouts() = default;
    void trim(const TextField* keep);

    struct Entry {
        size_t bytes = 0;
        std::list<const TextField*>::iterator lru;
    };
    PangoContext* context_ = nullptr; // kept for the process
    size_t budget_ = kDefaultBudgetMb << 20;
    size_t bytes_ = 0;
    std::list<const TextField*> lru_; // most recent first
    std::unordered_map<const TextField*, Entry> entries_;
};

} // namespace rt
