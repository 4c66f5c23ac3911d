#pragma once

namespace corvane {

// The folders the publisher's games share on a machine.
class SharedFolders {
public:
    // The shared roots' folder in the user's data folder: every game carrying this library names
    // the same one, so they find each other's records.
    static constexpr const char* NAME = "corvane";

    // Brings the records an earlier version kept in the old shared places (~/Documents and the
    // home folder) into the shared roots, once: afterwards the old places hold nothing of ours.
    static void takeOverOldPlaces();
};

} // namespace corvane
