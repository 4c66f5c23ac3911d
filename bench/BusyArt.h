#pragma once

namespace bench {

// The drawing the render benchmarks fill their busy stage with: a face of a few fills and strokes.
inline const char* const kBusyArt = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-40 -40 80 80">
  <circle r="34" fill="#f2c48d" stroke="#8a5a2b" stroke-width="4"/>
  <ellipse cx="-14" cy="-8" rx="6" ry="8" fill="#3b2a20"/><ellipse cx="14" cy="-8" rx="6" ry="8" fill="#3b2a20"/>
  <path d="M -16 12 Q 0 26 16 12" fill="none" stroke="#3b2a20" stroke-width="4"/>
</svg>)svg";

} // namespace bench
