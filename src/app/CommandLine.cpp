/*
 * Turns the command line into an Options value, or throws std::invalid_argument with a message
 * that names the option at fault. parseCommandLine() first walks the arguments, checking each
 * value by itself, and then checks which options go together. Since the combinations are tested
 * after the walk, options may come in any order. The usage and version texts are kept here as
 * well, next to the parser they describe.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace app {

namespace {

// std::stod stops quietly at the first character it cannot use, so the count of characters read is
// compared with the length: "10s" reads 2 of 3 and is refused. Its own exceptions are swallowed so
// that every failure ends in the one message naming the flag.
double toNumber(const std::string& flag, const std::string& text) {
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        if (used == text.size()) return v;
    } catch (const std::exception&) {
    }
    throw std::invalid_argument(flag + " needs a number, not \"" + text + "\"");
}

} // namespace

// Written by hand: a new option or a changed limit in parseCommandLine() has to be entered here
// too.
const char* usage() {
    return "usage:\n"
           "  puppysalon [--window | --fullscreen] [--autoplay] [--stats]\n"
           "                                             the game on the whole screen, or in a window\n"
           "                                             (the built-in player plays it; --stats prints\n"
           "                                             frame times per scene at the end)\n"
           "  puppysalon --headless [--autoplay] [--seconds N] [--snapshots DIR] [--realtime]\n"
           "             [--size WIDTHxHEIGHT]\n"
           "                                             no window; without --autoplay runs N (default 10)\n"
           "                                             seconds of game time, as fast as it can or, with\n"
           "                                             --realtime, at the pace of the wall clock; --size:\n"
           "                                             as on a screen of that size (snapshots stretched)\n"
           "  puppysalon --headless --monkey SEED [--seconds N] [--record FILE]\n"
           "                                             the random player for N (default 60) seconds of game\n"
           "                                             time; a failing run writes its input to monkey-SEED.input\n"
           "  puppysalon --headless --replay FILE        plays a recorded input back\n"
           "  puppysalon --record FILE                   the game in a window, its input written to FILE\n"
           "  puppysalon --render-symbol NAME [--frame N] [--scale S] [--transparent] --out FILE.png\n"
           "  puppysalon --list-symbols\n"
           "  puppysalon --version\n"
           "  any of them: --log FILE                    the debug log into FILE\n"
           "               --verbose                     the debug log on stderr (else only warnings and errors)\n"
           "assets: $PUPPY_ASSETS, else ../share/puppysalon/ from the program's folder;\n"
           "settings: $PUPPY_CONFIG, else settings.json in the assets folder\n";
}

// The pieces are joined at compile time, so PUPPY_VERSION must be defined as a string literal.
const char* versionLine() { return "puppysalon " PUPPY_VERSION "\n"; }

Options parseCommandLine(int argc, char** argv) {
    Options o;
    bool modeSet = false;
    // Naming the same mode twice is accepted, but two different ones throw, whichever comes first.
    // modeSet is needed because o.mode alone cannot tell a default from a choice.
    auto setMode = [&](Mode m, const std::string& flag) {
        if (modeSet && o.mode != m) throw std::invalid_argument(flag + " cannot be combined with another mode");
        o.mode = m;
        modeSet = true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Advances the loop's own index, so the value is not read again as an option. It takes the
        // next argument whatever it looks like: "--out --stats" names a file "--stats".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--headless") setMode(Mode::Headless, arg);
        else if (arg == "--autoplay") o.autoplay = true;
        else if (arg == "--realtime") o.realtime = true;
        else if (arg == "--seconds") {
            o.seconds = toNumber(arg, value());
            if (*o.seconds < 0) throw std::invalid_argument("--seconds must not be negative");
        } else if (arg == "--snapshots") o.snapshots = value();
        else if (arg == "--size") {
            const std::string size = value();
            char extra = 0;
            // The trailing %c catches leftovers: "800x600" converts 2 items and passes,
            // "800x600px" converts 3 and "800" only 1, and both are refused. The limits are tested
            // only after both numbers have been read.
            if (std::sscanf(size.c_str(), "%dx%d%c", &o.screenWidth, &o.screenHeight, &extra) != 2 ||
                o.screenWidth < 1 || o.screenHeight < 1 || o.screenWidth > 8192 || o.screenHeight > 8192)
                throw std::invalid_argument("--size needs WIDTHxHEIGHT in pixels (at most 8192 each), not \"" + size + "\"");
        }
        else if (arg == "--render-symbol") {
            setMode(Mode::RenderSymbol, arg);
            o.symbol = value();
        } else if (arg == "--frame") {
            double f = toNumber(arg, value());
            // Checked before the conversion: a number beyond int has no int to compare with.
            if (!(f >= 1 && f <= 1e6) || f != std::floor(f)) throw std::invalid_argument("--frame needs a frame number from 1");
            o.frame = static_cast<int>(f);
        } else if (arg == "--scale") {
            o.scale = toNumber(arg, value());
            if (o.scale <= 0 || o.scale > 16) throw std::invalid_argument("--scale must be above 0 and at most 16");
        } else if (arg == "--out") o.out = value();
        else if (arg == "--transparent") o.transparent = true;
        else if (arg == "--list-symbols") setMode(Mode::ListSymbols, arg);
        else if (arg == "--log") o.logFile = value();
        else if (arg == "--fullscreen") o.fullscreen = true;
        else if (arg == "--window") o.windowed = true;
        else if (arg == "--verbose") o.verbose = true;
        else if (arg == "--stats") o.stats = true;
        else if (arg == "--monkey") {
            const std::string seed = value();
            // Digits only, because std::stoull would accept "-1" and wrap it to a huge number.
            // Nineteen digits is the longest length that always fits 64 bits: 9999999999999999999
            // is below 18446744073709551615, while a twenty-digit number may not be, and stoull
            // would then throw its own error.
            if (seed.empty() || seed.find_first_not_of("0123456789") != std::string::npos || seed.size() > 19)
                throw std::invalid_argument("--monkey needs a seed, a whole number");
            o.monkeySeed = std::stoull(seed);
        } else if (arg == "--replay") o.replayFile = value();
        else if (arg == "--record") o.recordFile = value();
        else if (arg == "--help" || arg == "-h") setMode(Mode::Help, arg);
        else if (arg == "--version") setMode(Mode::Version, arg);
        else throw std::invalid_argument("unknown option " + arg);
    }
    // From here on only combinations are checked. The first broken rule is the one reported, so
    // the order decides which message the user sees.
    if (o.autoplay && o.mode != Mode::Headless && o.mode != Mode::Window)
        throw std::invalid_argument("--autoplay goes with the window or --headless");
    if (o.stats && o.mode != Mode::Window) throw std::invalid_argument("--stats goes with the window");
    if (o.fullscreen && o.windowed) throw std::invalid_argument("--window and --fullscreen are one or the other");
    if ((o.fullscreen || o.windowed) && o.mode != Mode::Window)
        throw std::invalid_argument("--window and --fullscreen go with the window");
    if (o.realtime && o.mode != Mode::Headless) throw std::invalid_argument("--realtime goes with --headless");
    // A non-zero width stands for "--size was given", as the parser lets no smaller value than 1
    // through.
    if (o.screenWidth && o.mode != Mode::Headless) throw std::invalid_argument("--size goes with --headless");
    // The seed is tested for presence, not value, so "--monkey 0" counts as given.
    if ((o.monkeySeed || !o.replayFile.empty()) && o.mode != Mode::Headless)
        throw std::invalid_argument("--monkey and --replay go with --headless");
    // Adds up the three players as 0 or 1 each: "--monkey 5 --autoplay" makes 2 and is refused,
    // while none at all is fine.
    if (static_cast<int>(o.monkeySeed.has_value()) + !o.replayFile.empty() + o.autoplay > 1)
        throw std::invalid_argument("--monkey, --replay and --autoplay are one each");
    // A seed has already been tied to headless mode above, so this allows recording in the window
    // or in a headless monkey run, but not with a replay or a plain headless run.
    if (!o.recordFile.empty() && o.mode != Mode::Window && !o.monkeySeed)
        throw std::invalid_argument("--record goes with the window or --monkey");
    // Only rendering insists on an output file; in other modes --out is accepted without
    // complaint.
    if (o.mode == Mode::RenderSymbol && o.out.empty()) throw std::invalid_argument("--render-symbol needs --out FILE.png");
    return o;
}

} // namespace app
