#pragma once
#include <iosfwd>
#include <string>

namespace rt {
class Library;
}

namespace app {

// `--list-symbols`: one line per symbol: name, class (or "-"), type, frame count.
void listSymbols(const rt::Library& library, std::ostream& out);

struct SymbolPicture {
    std::string symbol;
    int frame = 1;
    double scale = 1;
    bool transparent = false;
};
// `--render-symbol`: the symbol at a frame with every clip in it stopped, centred on its bounds
// with a margin, over a light checker board (or transparent). Needs a runtime with the library
// installed. Throws rt::Error for an unknown symbol or frame, or when the file cannot be written.
void renderSymbol(const SymbolPicture& picture, const std::string& pngPath);

} // namespace app
