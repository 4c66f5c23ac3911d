#pragma once
#include <string>

#include "runtime/core/Geometry.h"

namespace rt {

// Asks for the drawings a frame of a library symbol shows before it shows, so that entering it
// draws from rasters already made (the installed library's art through the runtime's art cache;
// nothing when no library is installed).

// Made on the prefetch thread ahead of the frames, and kept until the next such call; the symbol
// shows at `symbolToStage` (baked there, a drawing blits without resampling).
void prepareArtFor(const std::string& symbol, int frame, const Matrix& symbolToStage = {});
// Made at once on this thread: for what the first frame shows, before it is drawn.
void prepareArtNow(const std::string& symbol, int frame);

} // namespace rt
