#pragma once
#include <functional>
#include <memory>
#include <optional> // before Pointer.h, which uses it without including it
#include <string>
#include <vector>

#include "runtime/core/Error.h"
#include "runtime/core/Geometry.h"
#include "runtime/core/Pointer.h"
#include "runtime/render/DisplayList.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
struct SDL_Surface;
union SDL_Event;
typedef struct _cairo_surface cairo_surface_t;

namespace rt {

class Runtime;

// Whether the window follows the stage's displayState (the game asks for full screen), or keeps
// to a window or to the whole screen whatever the game asks; F11 switches in every case.
enum class ScreenChoice { FollowStage, Window, FullScreen };

// No display to show a window on. SDL would fall back on a driver that shows nothing, and the
// game would play unseen for good.
class NoDisplay : public Error {
public:
    using Error::Error;
};

struct WindowOptions {
    std::string title; // empty: the product's window title
    int width = 0, height = 0; // 0: the stage's size
    ScreenChoice screen = ScreenChoice::FollowStage;
};

// The stage is stretched over the whole window in both directions (no letterbox): a window
// point maps to the stage proportionally on each axis.
Point windowToStage(double windowX, double windowY, double windowWidth, double windowHeight, double stageWidth,
                    double stageHeight);

// A resizable SDL window showing a runtime's stage. The runtime should use a real clock. Input is
// polled in the tick's input step (pointer, touch, keys, focus, close) and the stage is drawn in its
// draw step. F11, or the stage's displayState, switches full screen. Escape and Backspace are the
// back key, F1 the menu key. Closing the window asks the application to exit.
class Window {
public:
    // Throws NoDisplay when there is no display, unless SDL_VIDEODRIVER names a driver (such as
    // "dummy" or "offscreen": a test's choice), and rt::Error when the window cannot be made.
    explicit Window(Runtime& runtime, WindowOptions options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Puts the window in the display state the game asked for and shows the stage's first
    // picture, ahead of the frames: the first frame then neither waits for the window manager
    // nor draws and sends the whole window. run() starts with it.
    void showFirstPicture();
    // Ticks at the stage's frame rate until the runtime is asked to exit; returns its exit code.
    int run();
    // One frame of run(): the tick (input, the game, drawing), then the frame observer. Where the
    // platform owns the loop (the browser), it calls this at the stage's frame rate.
    void frame();
    // Called after each frame run() ticks with the time the frame took, in milliseconds.
    void setFrameObserver(std::function<void(double)> observer) { frameObserver_ = std::move(observer); }

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    // A point in window coordinates (as SDL reports the mouse) on the stage.
    Point toStage(double windowX, double windowY) const;
    SDL_Window* sdlWindow() const { return window_; }
    // Drawn by the CPU into the window's own surface (no GPU), not through a renderer.
    bool softwareRenderer() const { return software_; }
    unsigned long framesDrawn() const { return framesDrawn_; }
    // Frames sent to the screen: a frame that damages nothing is not.
    unsigned long framesPresented() const { return framesPresented_; }

private:
    void pollInput();
    void handle(const SDL_Event& event);
    void handleKey(const SDL_Event& event, bool down);
    bool returnsFromOutside();
    void draw();
    bool outputSize(int& width, int& height) const;
    // The surface frames are drawn into, made anew when the window's size or surface changed.
    bool prepareTarget();
    void newTarget(cairo_surface_t* surface, int width, int height);
    void presentThroughTexture();
    void presentWindowSurface();
    void syncDisplayState();
    void applyFullscreen(bool on);
    void syncCursor();

    Runtime& runtime_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;         // with an accelerated renderer
    SDL_Surface* screen_ = nullptr;         // else the window's own surface
    void* screenPixels_ = nullptr;
    bool screenResized_ = false;
    bool inPlace_ = false;                  // surface_ draws straight into screen_'s pixels
    cairo_surface_t* surface_ = nullptr;
    SDL_Cursor* arrowCursor_ = nullptr;
    SDL_Cursor* handCursor_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool software_ = false;
    bool fullscreen_ = false;
    bool followStage_ = true;
    int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
    std::string appliedDisplayState_;
    bool cursorShown_ = true;
    Cursor cursorShape_ = Cursor::Arrow;
    long long activeFinger_ = -1;
    bool swallowRelease_ = false;
    unsigned long framesDrawn_ = 0;
    unsigned long framesPresented_ = 0;
    KeptFrame kept_; // what surface_ (and so the texture) holds: the next frame redraws what changed
    bool exposed_ = true; // the screen needs the picture again even if it has not changed
    DamageRegion unshown_; // drawn into surface_ in frames held back (art missing), not uploaded yet
    bool drawFailing_ = false; // log a failing frame once, not every frame
    std::string hookKey_;
    std::function<void(double)> frameObserver_;
};

} // namespace rt
