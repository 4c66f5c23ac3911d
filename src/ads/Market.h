#pragma once
#include <memory>
#include <string>

namespace rt {
class ApplicationDescriptor;
}

namespace game {

// Which store this build is packaged for, read once from the name of the descriptor's main
// content file (the packages differ only there).
class Market {
public:
    static constexpr const char* PLAYSTORE = "playstore";
    static constexpr const char* APPSTORE = "appstore";
    static constexpr const char* SAMSUNG = "samsung";
    static constexpr const char* AMAZON = "amazon";

    static std::shared_ptr<Market> current();
    static std::shared_ptr<Market> getInstance() { return current(); }

    Market(const rt::ApplicationDescriptor& descriptor, const std::string& manufacturer);

    const std::string& getCurrentMarket() const { return _targetMarket; }

private:
    std::string _targetMarket = PLAYSTORE;
};

} // namespace game
