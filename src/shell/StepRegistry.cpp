/*
 * Holds the process-wide scene table and answers lookups by index. Whoever owns the rows installs
 * them before the lookups; until then the table is empty and find gives null.
 */
#include "shell/StepRegistry.h"

#include <utility>

#include "shell/autoplay/AutoplayStrategy.h"

namespace game {

namespace {
// Classes are code, not state: one table for the process.
std::vector<SceneRow>& table() {
    static std::vector<SceneRow> rows;
    return rows;
}
} // namespace

// Pointers that find returned earlier point into the old rows and must not be kept across this
// call.
void StepRegistry::install(std::vector<SceneRow> scenes) { table() = std::move(scenes); }

const std::vector<SceneRow>& StepRegistry::scenes() { return table(); }

const SceneRow* StepRegistry::find(int index) {
    if (index < 0 || index >= count()) return nullptr;
    const auto& row = table()[static_cast<size_t>(index)];
    return row.makeStep ? &row : nullptr;
}

std::unique_ptr<AutoplayStrategy> StepRegistry::makePlayer(int index) {
    const auto* row = find(index);
    return row && row->makePlayer ? row->makePlayer() : nullptr;
}

// The old table is parked here until destruction, so nested scopes must end in reverse order.
StepRegistry::Scoped::Scoped(std::vector<SceneRow> scenes) : m_saved(std::exchange(table(), std::move(scenes))) {}

StepRegistry::Scoped::~Scoped() { table() = std::move(m_saved); }

} // namespace game
