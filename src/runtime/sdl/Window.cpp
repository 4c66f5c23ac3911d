#include "runtime/sdl/Window.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Error.h"
#include "runtime/core/Guard.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/core/StderrCapture.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/Renderer.h"
#include "runtime/sdl/WindowManager.h"

namespace rt {

namespace {

// True when the current GL context is rasterised on the CPU (no GPU, or a virtual display).
bool onSoftwareGl() {
    using GetString = const unsigned char* (*)(unsigned);
    // The entry point is looked up at run time, so nothing here links against GL. It may be called
    // only while a context is current, which is why both are checked first and a missing one
    // counts as not software.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!SDL_GL_GetCurrentContext() || !getString) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return false;
    std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
        if (renderer.find(soft) != std::string::npos) return true;
    return false;
}

// A GPU shows up as a render node or card; without one, GL would be drawn by the CPU too.
bool hasGpuDevice() {
    // With the error code, a missing /dev/dri gives an empty listing instead of an exception, and
    // the answer is then false.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) return true;
    }
    return false;
}

// The drivers SDL falls back on when it finds no display: they show nothing.
bool showsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

NoDisplay noDisplay(const std::string& why) {
    return NoDisplay("no display to open the window on (" + why +
                     "): play with --headless, or choose a driver with SDL_VIDEODRIVER");
}

// Starts SDL's video. Looking for a display, the Wayland and X libraries complain on the standard
// error; that is dropped when none is found, since NoDisplay says it in one line.
void startVideo() {
    std::string failure;
    const std::string said = captureStderr([&failure] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) failure = SDL_GetError();
    });
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked || !*asked) { // a driver named by the user is taken whatever it shows
        if (!failure.empty()) throw noDisplay(failure);
        if (showsNothing(SDL_GetCurrentVideoDriver())) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            throw noDisplay("found neither an X nor a Wayland display");
        }
    }
    std::fputs(said.c_str(), stderr); // not about a missing display: it may matter
    if (!failure.empty()) throw Error("cannot start the window system: " + failure);
}

bool isFullScreenState(const std::string& state) {
    return state == Stage::FULL_SCREEN || state == Stage::FULL_SCREEN_INTERACTIVE;
}

// Desktop keys as the game's key codes (letters upper case, arrows 37..40, F-keys from 112).
unsigned keyCodeOf(SDL_Keycode key) {
    // SDL's letter keys carry lower case ASCII values, so the A key (97) becomes 65. Digits
    // already match, and F2 to F12 follow on from F1: F5 is 112 + 1 + 3 = 116.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<unsigned>(key - SDLK_a + 'A');
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<unsigned>(key);
    if (key >= SDLK_F2 && key <= SDLK_F12) return static_cast<unsigned>(Keyboard::F1 + 1 + (key - SDLK_F2));
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return Keyboard::BACK;
    case SDLK_F1:
    case SDLK_MENU: return Keyboard::MENU;
    case SDLK_AC_SEARCH: return Keyboard::SEARCH;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Keyboard::ENTER;
    case SDLK_SPACE: return Keyboard::SPACE;
    case SDLK_LEFT: return Keyboard::LEFT;
    case SDLK_UP: return Keyboard::UP;
    case SDLK_RIGHT: return Keyboard::RIGHT;
    case SDLK_DOWN: return Keyboard::DOWN;
    case SDLK_TAB: return 9;
    case SDLK_DELETE: return 46;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    // Zero means no mapping, and handleKey() drops such keys.
    default: return 0;
    }
}

// The character that goes with a key, or 0 for none. Shift moves a letter down by 32, from 97 to
// 65. Delete is 127 in SDL, so the upper bound leaves it without a character.
unsigned charCodeOf(SDL_Keycode key, Uint16 mod) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<unsigned>((mod & KMOD_SHIFT) ? key - 32 : key);
    if (key >= 32 && key < 127) return static_cast<unsigned>(key);
    if (key == SDLK_RETURN) return 13;
    return 0;
}

} // namespace

Point windowToStage(double windowX, double windowY, double windowWidth, double windowHeight, double stageWidth,
                    double stageHeight) {
    // A window without an area would divide by zero, so the point is passed through unscaled.
    // Otherwise 400 in a window 800 wide falls on 300 of a stage 600 wide.
    if (windowWidth <= 0 || windowHeight <= 0) return {windowX, windowY};
    return {windowX * stageWidth / windowWidth, windowY * stageHeight / windowHeight};
}

Window::Window(Runtime& runtime, WindowOptions options) : runtime_(runtime) {
    startVideo();
    Stage& stage = runtime_.stage();
    int w = options.width > 0 ? options.width : stage.stageWidth();
    int h = options.height > 0 ? options.height : stage.stageHeight();
    // Fit a large stage on a small screen, keeping its shape.
    SDL_DisplayMode mode;
    if (options.width <= 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        double fit = std::min({1.0, (mode.w * 0.9) / w, (mode.h * 0.85) / h});
        w = static_cast<int>(w * fit);
        h = static_cast<int>(h * fit);
    }
    // The tap that brings the window forward is also a tap in the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    const std::string& title = options.title.empty() ? runtime.product().windowTitle : options.title;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw Error("cannot open the window: " + why);
    }
    // GL drawn by the CPU costs several cores to show a texture the software renderer copies
    // with one, and loading it at all costs its threads and tens of megabytes.
    const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (chosen || hasGpuDevice()) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ && !chosen && onSoftwareGl()) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_) {
        // The window's surface would otherwise try GL again to back itself.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        software_ = true;
#ifdef __EMSCRIPTEN__
        // The page's framebuffer is the canvas, sent whole however it is drawn.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
#endif
    }
    if (software_ ? !renderer_ && !SDL_GetWindowSurface(window_) : !renderer_) {
        std::string why = SDL_GetError();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw Error("cannot draw into the window: " + why);
    }
    arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);

    appliedDisplayState_ = stage.displayState();
    followStage_ = options.screen == ScreenChoice::FollowStage;
    if (options.screen == ScreenChoice::FullScreen || (followStage_ && isFullScreenState(appliedDisplayState_)))
        applyFullscreen(true);

    char key[64];
    std::snprintf(key, sizeof key, "window-%p", static_cast<void*>(this));
    hookKey_ = key;
    runtime_.setTickHook(TickPhase::Input, hookKey_, [this] { pollInput(); });
    runtime_.setTickHook(TickPhase::Draw, hookKey_, [this] { draw(); });
    // Art made ahead at the scale the frames will show it at, the first frame's before it.
    int outputWidth = 0, outputHeight = 0;
    if (outputSize(outputWidth, outputHeight))
        ArtCache::current().setStageScale(static_cast<double>(outputWidth) / stage.stageWidth(),
                                          static_cast<double>(outputHeight) / stage.stageHeight());
    ArtCache::current().prefetchFiles(true); // the idle time between frames bakes art ahead
}

// The hooks capture this, so they go before anything they use is freed. The texture belongs to the
// renderer and the renderer to the window, hence the order of the later calls.
Window::~Window() {
    runtime_.removeTickHook(TickPhase::Input, hookKey_);
    runtime_.removeTickHook(TickPhase::Draw, hookKey_);
    // Cursor visibility is shared by the whole process, so a cursor hidden by the game would
    // otherwise stay hidden.
    SDL_ShowCursor(SDL_ENABLE);
    if (arrowCursor_) SDL_FreeCursor(arrowCursor_);
    if (handCursor_) SDL_FreeCursor(handCursor_);
    if (surface_) cairo_surface_destroy(surface_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::showFirstPicture() {
    runGuarded("error in the first picture", [this] {
        syncDisplayState();
        pollInput(); // the new size, so that the first frame keeps what is drawn here
        draw();
    });
}

int Window::run() {
    showFirstPicture();
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    while (!runtime_.exitRequested()) {
        frame();
        double fps = runtime_.stage().frameRate();
        auto period = std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double, std::milli>(1000.0 / (fps > 0 ? fps : 24)));
        next += period;
        auto now = clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now; // a slow frame: the next one gets a whole period, not a race to catch up
    }
    return runtime_.exitCode();
}

void Window::frame() {
    const auto start = std::chrono::steady_clock::now();
    runGuarded("error in a frame", [this] { runtime_.tick(); });
    if (frameObserver_)
        frameObserver_(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

void Window::setFullscreen(bool on) {
    runtime_.stage().setDisplayState(on ? Stage::FULL_SCREEN_INTERACTIVE : Stage::NORMAL);
    appliedDisplayState_ = runtime_.stage().displayState();
    applyFullscreen(on);
}

Point Window::toStage(double windowX, double windowY) const {
    int w = 0, h = 0;
    // SDL reports the mouse in window units, which on a high-DPI display are not the pixels draw()
    // works in, so the window size is the right divisor here.
    SDL_GetWindowSize(window_, &w, &h);
    const Stage& stage = runtime_.stage();
    return windowToStage(windowX, windowY, w, h, stage.stageWidth(), stage.stageHeight());
}

void Window::syncDisplayState() {
    const std::string& state = runtime_.stage().displayState();
    if (state == appliedDisplayState_) return;
    appliedDisplayState_ = state;
    if (followStage_) applyFullscreen(isFullScreenState(state));
}

// Without a window manager the window is first laid over the whole display itself: nobody else
// would, and SDL would draw at the display's size into the smaller window, cutting the picture.
// Leaving full screen gives the window back its place and size.
void Window::applyFullscreen(bool on) {
    if (on == fullscreen_) return;
    SDL_Rect bounds;
    if (on) {
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        if (!placedByWindowManager(window_) &&
            SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) == 0) {
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        }
    }
    const bool switched = SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    if (!switched) warn(std::string("window: full screen not available: ") + SDL_GetError());
    else fullscreen_ = on;
    if (!fullscreen_ && windowedWidth_ > 0) {
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
    exposed_ = true;
}

// Passes the pointer's visibility and shape on to SDL only when they differ from what was last
// applied.
void Window::syncCursor() {
    const Pointer& pointer = runtime_.pointer();
    if (pointer.cursorVisible() != cursorShown_) {
        cursorShown_ = pointer.cursorVisible();
        SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
    }
    if (pointer.cursor() != cursorShape_) {
        cursorShape_ = pointer.cursor();
        SDL_Cursor* c = cursorShape_ == Cursor::Hand ? handCursor_ : arrowCursor_;
        if (c) SDL_SetCursor(c);
    }
}

// Empties the whole queue each tick, then applies any full screen change the handlers made.
void Window::pollInput() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    syncDisplayState();
}

// The application went outside (a simulated advert's link) while the window kept its focus: the
// next press brings it back instead of reaching the game.
bool Window::returnsFromOutside() {
    Application& app = runtime_.application();
    if (app.active()) return false;
    app.activate();
    return true;
}

void Window::handle(const SDL_Event& event) {
    Pointer& pointer = runtime_.pointer();
    Application& app = runtime_.application();
    const Stage& stage = runtime_.stage();
    switch (event.type) {
    case SDL_QUIT: app.exit(); break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: app.exit(); break;
        case SDL_WINDOWEVENT_EXPOSED: exposed_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            exposed_ = true;
            screenResized_ = true; // the window's surface is made anew: what it held is gone
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (app.active()) app.deactivate();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!app.active()) app.activate();
            break;
        default: break;
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break; // touch arrives as finger events
        {
            Point p = toStage(event.motion.x, event.motion.y);
            pointer.move(p.x, p.y);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        if (event.type == SDL_MOUSEBUTTONDOWN && returnsFromOutside()) {
            swallowRelease_ = true;
            break;
        }
        if (event.type == SDL_MOUSEBUTTONUP && swallowRelease_) {
            swallowRelease_ = false;
            break;
        }
        {
            Point p = toStage(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN)
                pointer.down(p.x, p.y);
            else
                pointer.up(p.x, p.y);
        }
        break;
    case SDL_MOUSEWHEEL:
        if (event.wheel.which != SDL_TOUCH_MOUSEID) {
            Point p = pointer.position();
            pointer.wheel(p.x, p.y, event.wheel.y);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // One finger is the pointer; others are ignored until it lifts.
        long long finger = static_cast<long long>(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN && activeFinger_ < 0) activeFinger_ = finger;
        if (finger != activeFinger_) break;
        if (event.type == SDL_FINGERDOWN && returnsFromOutside()) {
            activeFinger_ = -1; // its lift is then ignored
            break;
        }
        double x = event.tfinger.x * stage.stageWidth(), y = event.tfinger.y * stage.stageHeight();
        if (event.type == SDL_FINGERDOWN) {
            pointer.move(x, y);
            pointer.down(x, y);
        } else if (event.type == SDL_FINGERMOTION) {
            pointer.move(x, y);
        } else {
            pointer.up(x, y);
            activeFinger_ = -1;
        }
        break;
    }
    case SDL_KEYDOWN:
        handleKey(event, true);
        break;
    case SDL_KEYUP:
        handleKey(event, false);
        break;
    default: break;
    }
}

void Window::handleKey(const SDL_Event& event, bool down) {
    SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_F11) {
        // Repeats are skipped so that holding the key doesn't flip the window back and forth. Both
        // press and release of F11 stop here.
        if (down && !event.key.repeat) setFullscreen(!fullscreen_);
        return;
    }
    unsigned code = keyCodeOf(key);
    if (code == 0) return;
    // A held back or menu key must not fire again and again.
    if (event.key.repeat && (code == Keyboard::BACK || code == Keyboard::MENU)) return;
    unsigned ch = charCodeOf(key, event.key.keysym.mod);
    if (down)
        runtime_.application().keyDown(code, ch);
    else
        runtime_.application().keyUp(code, ch);
}

bool Window::outputSize(int& width, int& height) const {
    if (renderer_) {
        if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    } else if (SDL_Surface* screen = SDL_GetWindowSurface(window_)) {
        width = screen->w;
        height = screen->h;
    } else {
        return false;
    }
    return width > 0 && height > 0;
}

bool Window::prepareTarget() {
    if (renderer_) {
        int w = 0, h = 0;
        if (!outputSize(w, h)) return false;
        if (texture_ && w == textureWidth_ && h == textureHeight_) return true;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        newTarget(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), w, h);
        if (!texture_) warn(std::string("window: no texture: ") + SDL_GetError());
        return texture_ != nullptr;
    }
    // The window's own surface, made anew after a change of size.
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) {
        if (!drawFailing_) warn(std::string("window: no surface: ") + SDL_GetError());
        drawFailing_ = true;
        return false;
    }
    if (screen == screen_ && screen->pixels == screenPixels_ && screen->w == textureWidth_ &&
        screen->h == textureHeight_ && !screenResized_)
        return true;
    screen_ = screen;
    screenPixels_ = screen->pixels;
    screenResized_ = false;
    const int w = screen->w, h = screen->h;
    // Drawn straight into it where its pixels are laid out as cairo's (X's 32-bit visuals ignore
    // the alpha byte); else into a surface of our own, copied over.
    const Uint32 format = screen->format->format;
    inPlace_ = (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) && !SDL_MUSTLOCK(screen) &&
               screen->pitch == cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    newTarget(inPlace_ ? cairo_image_surface_create_for_data(static_cast<unsigned char*>(screen->pixels),
                                                             CAIRO_FORMAT_ARGB32, w, h, screen->pitch)
                       : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h),
              w, h);
    return true;
}

void Window::newTarget(cairo_surface_t* surface, int width, int height) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = surface;
    textureWidth_ = width;
    textureHeight_ = height;
    kept_.forget();
    unshown_ = DamageRegion({0, 0, width, height});
    exposed_ = true;
}

void Window::draw() {
    syncDisplayState();
    syncCursor();
    if (!prepareTarget()) return;
    const Stage& stage = runtime_.stage();
    cairo_t* cr = cairo_create(surface_);
    DamageRegion damage = Renderer(cr).drawStage(stage, static_cast<double>(textureWidth_) / stage.stageWidth(),
                                                 static_cast<double>(textureHeight_) / stage.stageHeight(), kept_);
    cairo_destroy(cr);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        // A failed paint leaves cairo's target in error for good: start afresh next frame
        // instead of showing a stale picture from then on.
        if (!drawFailing_)
            warn(std::string("window: drawing failed: ") + cairo_status_to_string(cairo_surface_status(surface_)));
        drawFailing_ = true;
        screen_ = nullptr;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        return;
    }
    drawFailing_ = false;
    ++framesDrawn_;
    cairo_surface_flush(surface_);
    for (const PixelRect& r : damage.rects()) unshown_.add(r);
    // Art left out while the prefetch thread makes it: the picture on the screen stays a frame longer.
    if (ArtCache::current().artMissing()) return;
    if (unshown_.empty() && !exposed_) return; // the same picture is already on the screen
    if (renderer_)
        presentThroughTexture();
    else
        presentWindowSurface();
    exposed_ = false;
    unshown_ = DamageRegion({0, 0, textureWidth_, textureHeight_});
    ++framesPresented_;
}

// A texture the renderer draws whole: an accelerated renderer's back buffer is undefined after
// a present.
void Window::presentThroughTexture() {
    const auto* pixels = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (const PixelRect& r : unshown_.rects()) {
        SDL_Rect rect{r.x, r.y, r.width, r.height};
        SDL_UpdateTexture(texture_, &rect, pixels + static_cast<ptrdiff_t>(r.y) * stride + r.x * 4, stride);
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

// The window's surface keeps the last picture: only the changed rectangles are sent, unless the
// window was uncovered.
void Window::presentWindowSurface() {
    std::vector<SDL_Rect> rects;
    if (exposed_) rects.push_back({0, 0, textureWidth_, textureHeight_});
    else
        for (const PixelRect& r : unshown_.rects()) rects.push_back({r.x, r.y, r.width, r.height});
    if (!inPlace_) {
        SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(surface_), textureWidth_,
                                                               textureHeight_, 32, cairo_image_surface_get_stride(surface_),
                                                               SDL_PIXELFORMAT_ARGB8888);
        if (ours) {
            for (SDL_Rect r : rects) SDL_BlitSurface(ours, &r, screen_, &r);
            SDL_FreeSurface(ours);
        }
    }
    if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0) screenResized_ = true;
}

} // namespace rt
