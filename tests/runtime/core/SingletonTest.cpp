#include <gtest/gtest.h>

#include "runtime/testing/Harness.h"

// Defined in SingletonOtherFile.cpp: that file's own unnamed-namespace Slot.
const void* otherFilesSlot(rt::Runtime& runtime);

namespace {

struct Slot {
    int value = 1;
};

// Types of the same name in two files' unnamed namespaces are different types, and so are
// their singletons, whatever the compiler's type names look like.
TEST(Singleton, SameNamedLocalTypesOfTwoFilesGetTheirOwn) {
    rt::testing::Harness h;
    auto mine = h.runtime().singleton<Slot>();
    EXPECT_NE(static_cast<const void*>(mine.get()), otherFilesSlot(h.runtime()));
    EXPECT_EQ(mine->value, 1);
    EXPECT_EQ(h.runtime().singleton<Slot>(), mine);
}

} // namespace
