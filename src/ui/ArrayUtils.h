#pragma once
#include <vector>

#include "runtime/core/Error.h"
#include "ui/MathUtils.h"

namespace game {

class ArrayUtils {
public:
    // `count` elements taken at random out of `list` (which loses them). Asking for the whole
    // list returns a copy and leaves it untouched; asking for more throws rt::Error.
    template <class T>
    static std::vector<T> getRandomList(std::vector<T>& list, int count) {
        if (static_cast<int>(list.size()) < count) throw rt::Error("不能超出范围");
        if (static_cast<int>(list.size()) == count) return list;
        std::vector<T> result;
        for (int i = 0; i < count; ++i) {
            auto index = static_cast<size_t>(MathUtils::random() * static_cast<double>(list.size()));
            if (index >= list.size()) index = list.size() - 1;
            result.push_back(list[index]);
            list.erase(list.begin() + static_cast<long>(index));
        }
        return result;
    }
};

} // namespace game
