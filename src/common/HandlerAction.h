#pragma once
#include <functional>
#include <memory>

namespace game {

// An action run later.
class IHandlerAction {
public:
    virtual ~IHandlerAction() = default;
    virtual void excute() = 0;
    virtual void dispose() = 0;
};

// Runs a function of no arguments; after dispose it runs nothing.
class HandlerAction : public IHandlerAction {
public:
    explicit HandlerAction(std::function<void()> fn) : m_fn(std::move(fn)) {}
    static std::shared_ptr<HandlerAction> make(std::function<void()> fn) {
        return std::make_shared<HandlerAction>(std::move(fn));
    }
    void excute() override {
        if (m_fn) {
            auto fn = m_fn; // the action may dispose itself while it runs
            fn();
        }
    }
    void dispose() override { m_fn = nullptr; }

private:
    std::function<void()> m_fn;
};

} // namespace game
