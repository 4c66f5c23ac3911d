#include "runtime/web/WebPlatform.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <deque>

#include "runtime/core/Application.h"
#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Event.h"
#include "runtime/core/Guard.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/sdl/Window.h"

namespace rt::web {
namespace {

Runtime* pageRuntime = nullptr;

struct FrameLoop {
    Runtime* runtime = nullptr;
    std::function<bool()> frame;
    double next = 0;
    bool drawn = false;
};

void onAnimationFrame(void* data) {
    auto* loop = static_cast<FrameLoop*>(data);
    const double now = emscripten_get_now();
    if (now < loop->next) return;
    const double fps = loop->runtime->stage().frameRate();
    const double period = 1000.0 / (fps > 0 ? fps : 24);
    // A slow frame gives the next one a whole period, not a race to catch up.
    loop->next = std::max(loop->next + period, now);
    if (!loop->frame()) emscripten_cancel_main_loop();
    if (!loop->drawn) {
        loop->drawn = true;
        EM_ASM({ console.log('page: first frame'); }); // for the start's measurements
    }
}

// The first object of that name at or below `from`, nearest first.
std::shared_ptr<DisplayObject> findBelow(const std::shared_ptr<DisplayObject>& from, const std::string& name) {
    std::deque<std::shared_ptr<DisplayObject>> queue{from};
    while (!queue.empty()) {
        auto at = queue.front();
        queue.pop_front();
        if (at != from && at->name() == name) return at;
        if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(at))
            for (int i = 0; i < container->numChildren(); ++i) queue.push_back(container->getChildAt(i));
    }
    return nullptr;
}

} // namespace

// With noopener the browser tells the page nothing back, not even whether the tab opened.
bool TabLinkOpener::open(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return true;
}

void installPagePlatform(Runtime& runtime) {
    pageRuntime = &runtime;
    setLinkOpener(runtime, std::make_shared<TabLinkOpener>());
}

// Full screen is the page's, asked for on the first tap (a browser grants it only then): the
// window itself stays a window the size of the canvas, which the page's style sets.
void followPage(Runtime& runtime, Window& window) {
    SDL_Window* sdl = window.sdlWindow();
    runtime.setTickHook(TickPhase::Input, "page-size", [sdl] {
        if (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(sdl, 0);
        double cssWidth = 0, cssHeight = 0;
        if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
        const int width = static_cast<int>(cssWidth), height = static_cast<int>(cssHeight);
        int shownWidth = 0, shownHeight = 0;
        SDL_GetWindowSize(sdl, &shownWidth, &shownHeight);
        if (width <= 0 || height <= 0) return;
        if (width != shownWidth || height != shownHeight) SDL_SetWindowSize(sdl, width, height);
        // SDL makes the canvas as many device pixels as the page has, but draws the window's
        // size: the canvas keeps the page's pixels (the browser scales it; a quarter of the work
        // on a phone), and the window draws it whole again.
        int canvasWidth = 0, canvasHeight = 0;
        emscripten_get_canvas_element_size("#canvas", &canvasWidth, &canvasHeight);
        if (canvasWidth == width && canvasHeight == height) return;
        emscripten_set_canvas_element_size("#canvas", width, height);
        SDL_Event exposed{};
        exposed.type = SDL_WINDOWEVENT;
        exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
        exposed.window.windowID = SDL_GetWindowID(sdl);
        SDL_PushEvent(&exposed);
    });
}

void reportExit(int code) {
    EM_ASM({ if (Module.onGameExit) Module.onGameExit($0); }, code);
}

void runFrames(Runtime& runtime, std::function<bool()> frame) {
    auto* loop = new FrameLoop{&runtime, std::move(frame), 0}; // lives as long as the page
    emscripten_set_main_loop_arg(&onAnimationFrame, loop, 0, 0);
}

} // namespace rt::web

// Called by the page script.
extern "C" {

EMSCRIPTEN_KEEPALIVE void puppy_page_visibility(int hidden) {
    if (!rt::web::pageRuntime) return;
    rt::runGuarded("page visibility", [hidden] {
        rt::Application& app = rt::web::pageRuntime->application();
        if (hidden && app.active()) app.deactivate();
        if (!hidden && !app.active()) app.activate();
    });
}

EMSCRIPTEN_KEEPALIVE void puppy_page_back() {
    if (!rt::web::pageRuntime) return;
    rt::runGuarded("page back", [] {
        rt::Application& app = rt::web::pageRuntime->application();
        app.keyDown(rt::Keyboard::BACK);
        app.keyUp(rt::Keyboard::BACK);
    });
}

// Where a named object is on the stage, for the page's tests to tap it as a player would:
// "a.b" is the nearest b below the nearest a. JSON {x, y, width, height, visible, stageWidth,
// stageHeight} in stage coordinates, or "null".
EMSCRIPTEN_KEEPALIVE const char* puppy_page_bounds(const char* path) {
    static std::string answer;
    answer = "null";
    if (!rt::web::pageRuntime || !path) return answer.c_str();
    rt::runGuarded("page bounds", [path] {
        rt::Stage& stage = rt::web::pageRuntime->stage();
        std::shared_ptr<rt::DisplayObject> at = rt::web::pageRuntime->stagePtr();
        std::string rest = path;
        while (at && !rest.empty()) {
            const size_t dot = rest.find('.');
            at = rt::web::findBelow(at, rest.substr(0, dot));
            rest = dot == std::string::npos ? "" : rest.substr(dot + 1);
        }
        if (!at) return;
        const rt::Rectangle r = at->getBounds(&stage);
        char text[200];
        std::snprintf(text, sizeof text,
                      "{\"x\":%g,\"y\":%g,\"width\":%g,\"height\":%g,\"visible\":%s,\"stageWidth\":%d,\"stageHeight\":%d}",
                      r.x, r.y, r.width, r.height, at->visible() && at->stage() ? "true" : "false", stage.stageWidth(),
                      stage.stageHeight());
        answer = text;
    });
    return answer.c_str();
}

} // extern "C"
