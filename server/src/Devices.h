#pragma once
#include <map>
#include <mutex>
#include <string>

namespace devserver {

// The master id of each device that has authorised, handed out in order of first appearance.
class Devices {
public:
    int masterIdFor(const std::string& udid) {
        std::lock_guard lock(mutex_);
        auto [it, added] = ids_.try_emplace(udid, next_);
        if (added) ++next_;
        return it->second;
    }

private:
    std::mutex mutex_;
    std::map<std::string, int> ids_;
    int next_ = 1000;
};

} // namespace devserver
