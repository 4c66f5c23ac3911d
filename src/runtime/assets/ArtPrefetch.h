#pragma once
#include <string>

namespace rt {

// Asks for the drawings a frame of a library symbol shows before it shows, so that entering it
// draws from rasters already made (the installed library's art through the runtime's art cache;
// nothing when no library is installed).

// Made on the prefetch thread ahead of the frames, and kept until the next such call.
void prepareArtFor(const std::string& symbol, int frame);
// Made at once on this thread: for what the first frame shows, before it is drawn.
void prepareArtNow(const std::string& symbol, int frame);

} // namespace rt
