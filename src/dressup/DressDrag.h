#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "common/IDispose.h"
#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/MovieClip.h"
#include "ui/SwingTilt.h"

namespace game {

// What the two dress drags share: an item symbol ("Item" + category number, on the item's
// frame) hangs on the pointer with the swing tilt until the pointer is let go anywhere.
// Keep the drag alive (a member of its starter) until its change event.
class DressDrag : public rt::EventDispatcher, public IDispose {
public:
    // Ends the drag: the item goes, the pointer and the pressed button come back. Once only.
    void dispose() override;

    // The dragged item while the drag is under way.
    std::shared_ptr<rt::MovieClip> item() const { return m_item; }
    int32_t partIndex() const { return m_partIndex; }
    const std::string& partName() const { return m_partName; }

protected:
    // Keeps where the drag happens and the pressed clip (its children no longer take the pointer);
    // false, logging `missing`, without a pressed clip.
    bool hold(const std::shared_ptr<rt::DisplayObjectContainer>& container, const std::shared_ptr<rt::MovieClip>& pet,
              const std::shared_ptr<rt::MovieClip>& pressed, const std::string& missing);
    // Creates the item of m_partName at m_partIndex under the pointer and listens for the
    // release; false (logged) when the library has no such item.
    bool startItem();
    // Where the item's origin stood on the stage, then the drag is over.
    rt::Point finish();
    bool onPet(const rt::Point& stagePoint) const;
    virtual void onRelease() = 0;

    SwingTilt m_swing{0.6, 0.5};
    // Weak: the scene keeps its drags, so strong holds here would keep the scene for ever.
    std::weak_ptr<rt::DisplayObjectContainer> m_container;
    std::weak_ptr<rt::MovieClip> m_pet;
    std::weak_ptr<rt::MovieClip> m_partMC;
    std::shared_ptr<rt::MovieClip> m_item;
    int32_t m_partIndex = 1;
    std::string m_partName;

private:
    void onEnterFrame();
    void onMouseUp();

    bool m_listening = false;
    bool m_ended = false;
};

// Drags a new item from a panel button onto the pet. Sends a ParamEvent (data = item index,
// dataType = category) when it lands on the pet's drawn shape, and a change event after every
// release.
class DressItemHelp : public DressDrag {
public:
    void setData(const std::shared_ptr<rt::DisplayObjectContainer>& container,
                 const std::shared_ptr<rt::MovieClip>& pet, const std::shared_ptr<rt::MovieClip>& button);

protected:
    void onRelease() override;
};

// Drags a worn item off the pet: the part clip goes bare meanwhile; let go off the pet's shape,
// the category goes back to 1 (nothing worn). A change event after every release.
class DressIngItemHelp : public DressDrag {
public:
    void setData(const std::shared_ptr<rt::DisplayObjectContainer>& container,
                 const std::shared_ptr<rt::MovieClip>& pet, const std::shared_ptr<rt::MovieClip>& part);

protected:
    void onRelease() override;
};

} // namespace game
