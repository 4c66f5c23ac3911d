// Every storage root of this program's tests lies in one temporary folder.
#include "support/StorageEnvironment.h"

namespace {
const auto* registered = ::testing::AddGlobalTestEnvironment(new testsupport::StorageEnvironment("corvane-tests"));
} // namespace
