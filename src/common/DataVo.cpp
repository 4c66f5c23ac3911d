/*
 * Holds one petNo and one map per runtime and hands out mutable references, so a write reaches
 * every scene.
 */
#include "common/DataVo.h"

#include "runtime/core/Runtime.h"

namespace game {

namespace {
struct GameState {
    int petNo = 2;
    std::map<std::string, int> data;
};
GameState& state() { return *rt::Runtime::current().singleton<GameState>(); }
} // namespace

int& DataVo::petNo() { return state().petNo; }
std::map<std::string, int>& DataVo::data() { return state().data; }

} // namespace game
