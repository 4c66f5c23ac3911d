#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runtime/io/Navigate.h"

namespace rt {

class Runtime;
class Window;

namespace web {

// Opens links in a new tab of the browser.
class TabLinkOpener : public LinkOpener {
public:
    bool open(const std::string& url) override;
};

// The page's side of a runtime in the browser. The page (web/page.js) reports what the browser
// tells it: the tab hidden or shown (the application's deactivate and activate), the browser's
// back gesture (the back key); links open in a new tab. One runtime per page.
void installPagePlatform(Runtime& runtime);

// Keeps the window the size the page gives its canvas (the whole page), following resizes and
// turns: the window's drawing stretches the stage over it, as on a screen.
void followPage(Runtime& runtime, Window& window);

// Hands the frames to the browser: frame() runs at the stage's frame rate on the browser's
// animation frames for as long as it returns true. Returns at once.
void runFrames(Runtime& runtime, std::function<bool()> frame);

// Tells the page that the game (or its built-in player) ended with this code.
void reportExit(int code);

} // namespace web
} // namespace rt
