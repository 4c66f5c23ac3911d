#pragma once

namespace game {

// Something that drops its listeners and effects; calling dispose twice is harmless.
class IDispose {
public:
    virtual ~IDispose() = default;
    virtual void dispose() = 0;
};

} // namespace game
