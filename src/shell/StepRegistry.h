#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/IGameStep.h"

namespace game {

class AutoplayStrategy;
class GameMain;

// One scene of the game. Its place in the table is its index, and it plays on frame index + 1
// of the main clip.
struct SceneRow {
    std::string id;        // what docs, tests and people call it: "flies", "finale"
    std::string className; // the scene's class, for logs and the built-in player
    std::function<std::shared_ptr<IGameStep>()> makeStep;                 // empty: no class yet
    std::function<std::unique_ptr<AutoplayStrategy>()> makePlayer;        // the built-in player's hands
    void (*onFrame)(GameMain&) = nullptr; // what the main clip does each time it shows the frame
};

// The ordered scene table. The game's own table lives above the shell, which is handed it at start
// (install); the count, the frames and the finale all follow from the rows' order.
class StepRegistry {
public:
    static void install(std::vector<SceneRow> scenes);
    static const std::vector<SceneRow>& scenes();

    static int count() { return static_cast<int>(scenes().size()); }
    static int finale() { return count() - 1; }
    static constexpr int frameOf(int index) { return index + 1; }
    static constexpr int indexOfFrame(int frame) { return frame - 1; }
    // Null outside the table and for a row without a class.
    static const SceneRow* find(int index);
    // Null where the table has no player for the scene.
    static std::unique_ptr<AutoplayStrategy> makePlayer(int index);

    // Replaces the whole table while alive (tests that need their own scene list).
    class Scoped {
    public:
        explicit Scoped(std::vector<SceneRow> scenes);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        std::vector<SceneRow> m_saved;
    };
};

} // namespace game
