#pragma once

struct SDL_Window;

namespace rt {

// Whether a window manager places the window when it asks for the whole screen. Only a bare X
// server has none: there the window must lay itself over the display. The answer costs one round
// trip to the X server, where each move or resize SDL makes waits for a window manager's reply.
bool placedByWindowManager(SDL_Window* window);

} // namespace rt
