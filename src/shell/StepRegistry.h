#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/IGameStep.h"

namespace game {

// The scene classes by index, filled from each scene's own .cpp:
//   static const bool registered = game::StepRegistry::add<GameStep5>(5, "GameStep5");
// The sequencer reads it when it starts; an index without a class raises its error when reached.
class StepRegistry {
public:
    static constexpr int kSceneCount = 16;
    using Factory = std::function<std::shared_ptr<IGameStep>()>;
    struct Entry {
        std::string className;
        Factory factory;
    };

    static bool add(int index, std::string className, Factory factory);
    template <class T>
    static bool add(int index, std::string className) {
        return add(index, std::move(className), [] { return std::make_shared<T>(); });
    }
    // Null when the index has no class.
    static const Entry* find(int index);

    // Replaces the whole table while alive (tests that need their own scene list).
    class Scoped {
    public:
        explicit Scoped(const std::vector<std::pair<int, Entry>>& entries);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        std::vector<Entry> m_saved;
    };
};

} // namespace game
