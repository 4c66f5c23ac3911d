/*
 * Keeps the table from scene index to class name and factory. Scenes register while static objects
 * are initialised, and the sequencer looks them up later, so add(), find() and Scoped all reach
 * the same table through table().
 */
#include "shell/StepRegistry.h"

#include <array>

namespace game {

namespace {
// Classes are code, not state: one table for the process.
std::array<StepRegistry::Entry, StepRegistry::kSceneCount>& table() {
    // Built on the first call, so a registration works whatever order the .cpp files are
    // initialised in.
    static std::array<StepRegistry::Entry, StepRegistry::kSceneCount> entries;
    return entries;
}
} // namespace

bool StepRegistry::add(int index, std::string className, Factory factory) {
    if (index < 0 || index >= kSceneCount || !factory) return false;
    // A second registration for the same index replaces the first.
    table()[static_cast<size_t>(index)] = Entry{std::move(className), std::move(factory)};
    return true;
}

const StepRegistry::Entry* StepRegistry::find(int index) {
    if (index < 0 || index >= kSceneCount) return nullptr;
    const auto& entry = table()[static_cast<size_t>(index)];
    return entry.factory ? &entry : nullptr;
}

StepRegistry::Scoped::Scoped(const std::vector<std::pair<int, Entry>>& entries) {
    auto& entriesNow = table();
    m_saved.assign(entriesNow.begin(), entriesNow.end());
    // Emptied only after the copy is taken; indexes missing from the new list then have no class.
    for (auto& entry : entriesNow) entry = Entry{};
    for (const auto& [index, entry] : entries)
        if (index >= 0 && index < kSceneCount) entriesNow[static_cast<size_t>(index)] = entry;
}

StepRegistry::Scoped::~Scoped() {
    auto& entriesNow = table();
    // Puts back every slot, so anything registered while the Scoped lived is dropped. Nested ones
    // have to end in reverse order.
    for (size_t i = 0; i < entriesNow.size() && i < m_saved.size(); ++i) entriesNow[i] = m_saved[i];
}

} // namespace game
