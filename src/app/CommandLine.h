#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

enum class Mode { Window, Headless, RenderSymbol, ListSymbols, Help, Version };

struct Options {
    Mode mode = Mode::Window;
    bool autoplay = false;
    bool realtime = false; // headless: the virtual clock follows the wall clock
    std::optional<double> seconds;
    std::string snapshots;
    int screenWidth = 0, screenHeight = 0; // headless --size: the screen the stage is stretched to
    std::string symbol;
    int frame = 1;
    double scale = 1;
    std::string out;
    bool transparent = false;
    std::string logFile;
    bool fullscreen = false; // --fullscreen: the whole screen from the start
    bool windowed = false;   // --window: a window, whatever the game asks for
    bool verbose = false;    // --verbose: the whole debug log on standard error
    bool stats = false; // window: frame times per scene printed at the end
    std::optional<uint64_t> monkeySeed; // headless: the random player
    std::string replayFile;             // headless: plays a recorded input back
    std::string recordFile;             // window: writes the game's input
};

// Parses argv; throws std::invalid_argument with a message for the user on bad input.
Options parseCommandLine(int argc, char** argv);
const char* usage();
// "puppysalon VERSION", the version the build was made as.
const char* versionLine();

} // namespace app
