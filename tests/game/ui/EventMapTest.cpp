/*
 * Checks a map that registers event listeners on their sources and records them, so that one call
 * can remove them all, and also a small shared drag flag. The fixture puts a child inside a
 * parent, and fire() sends a bubbling "ping" from the child, so one dispatch can reach listeners
 * on both. The counter shows how many handlers ran, while list() shows how many registrations the
 * map holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/GameFixtures.h"
#include "runtime/testing/Harness.h"
#include "ui/CursorManager.h"
#include "ui/EventMap.h"

namespace game {
namespace {

// Both handlers add to the same count, so they differ only as method pointers; that is enough to
// tell whether the map compares the method.
class Counter : public rt::Object {
public:
    void on(rt::Event&) { ++calls; }
    void other(rt::Event&) { ++calls; }
    int calls = 0;
};

class EventMapTest : public ::testing::Test {
protected:
    void fire() { child->dispatchEvent(rt::Event("ping", true)); }
    // Members are built in the order declared: the harness must come first because parent is added
    // to it, and parent must precede child.
    rt::testing::Harness h;
    std::shared_ptr<rt::Sprite> parent = h.add(std::make_shared<rt::Sprite>());
    std::shared_ptr<rt::Sprite> child = std::static_pointer_cast<rt::Sprite>(parent->addChild(std::make_shared<rt::Sprite>()));
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
    EventMap map;
};

TEST_F(EventMapTest, EqualRegistrationsAreRecordedOnce) {
    map.addListener(child, "ping", rt::Listener(counter, &Counter::on));
    map.addListener(child, "ping", rt::Listener(counter, &Counter::on), false, 5, true); // priority, weak: same
    EXPECT_EQ(map.list().size(), 1u);
    fire();
    EXPECT_EQ(counter->calls, 1);
    map.removeAllListener();
    fire();
    EXPECT_EQ(counter->calls, 1);
    EXPECT_TRUE(map.list().empty());
}

TEST_F(EventMapTest, CaptureTypeSourceAndMethodMakeDistinctRecords) {
    map.addListener(parent, "ping", rt::Listener(counter, &Counter::on), true);
    map.addListener(parent, "ping", rt::Listener(counter, &Counter::on), false);
    map.addListener(child, "ping", rt::Listener(counter, &Counter::on));
    map.addListener(child, "ping", rt::Listener(counter, &Counter::other));
    map.addListener(child, "pong", rt::Listener(counter, &Counter::on));
    // Five records but four calls per "ping": the "pong" record is kept without being run.
    EXPECT_EQ(map.list().size(), 5u);
    fire();
    EXPECT_EQ(counter->calls, 4); // capture + bubble on the parent, two on the child
    map.removeAllListener();
    fire();
    EXPECT_EQ(counter->calls, 4);
}

// A source held only by the map goes when the map lets go of its registration, so the order in
// which the sources go is the order of release.
class NamedSource : public rt::EventDispatcher {
public:
    NamedSource(std::string name, std::vector<std::string>& gone) : m_name(std::move(name)), m_gone(gone) {}
    // Writes the name at destruction, so the vector lists the sources in the order they were let
    // go.
    ~NamedSource() override { m_gone.push_back(m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_gone;
};

TEST_F(EventMapTest, ReleasesInTheOrderFirstRecorded) {
    std::vector<std::string> gone;
    auto first = std::make_shared<NamedSource>("first", gone);
    auto second = std::make_shared<NamedSource>("second", gone);
    auto third = std::make_shared<NamedSource>("third", gone);
    map.addListener(first, "x", rt::Listener(counter, &Counter::on));
    map.addListener(second, "y", rt::Listener(counter, &Counter::on));
    map.addListener(first, "x", rt::Listener(counter, &Counter::on)); // a repeat keeps its first place
    map.addListener(third, "z", rt::Listener(counter, &Counter::on));
    ASSERT_EQ(map.list().size(), 3u);
    // Dropping the test's own pointers leaves the map as the last holder; gone staying empty shows
    // that a recorded source is kept alive.
    first.reset();
    second.reset();
    third.reset();
    ASSERT_TRUE(gone.empty());

    map.removeAllListener();
    EXPECT_EQ(gone, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(map.list().empty());
}

TEST_F(EventMapTest, RemovingAnUnrecordedListenerStillUnregistersIt) {
    // Registered on the child directly, so the map has no record of it. Removing it through the
    // map must still take it off the child and leave the record of other() alone, which gives the
    // single call below.
    child->addEventListener("ping", rt::Listener(counter, &Counter::on));
    map.addListener(child, "ping", rt::Listener(counter, &Counter::other));
    map.removeListener(child, "ping", rt::Listener(counter, &Counter::on));
    EXPECT_EQ(map.list().size(), 1u);
    fire();
    EXPECT_EQ(counter->calls, 1);
}

TEST_F(EventMapTest, AnEmptiedMapTakesNewRegistrations) {
    // Emptying a map that holds nothing is allowed, and the map stays usable. A leftover first
    // registration would show as a count of 2.
    map.removeAllListener();
    map.addListener(child, "ping", rt::Listener(counter, &Counter::on));
    map.removeAllListener();
    map.addListener(child, "ping", rt::Listener(counter, &Counter::on));
    fire();
    EXPECT_EQ(counter->calls, 1);
}

TEST(CursorManager, OneSharedFlagPerRuntimeStartingFalse) {
    {
        // The inner scope ends this harness before the next one starts. A flag kept for the whole
        // process would carry the true over and fail the last check.
        rt::testing::Harness h;
        EXPECT_FALSE(CursorManager::current()->isDrag());
        CursorManager::current()->setIsDrag(true);
        EXPECT_EQ(CursorManager::current(), CursorManager::current());
        EXPECT_TRUE(CursorManager::current()->isDrag());
    }
    rt::testing::Harness h;
    EXPECT_FALSE(CursorManager::current()->isDrag());
}

} // namespace
} // namespace game
