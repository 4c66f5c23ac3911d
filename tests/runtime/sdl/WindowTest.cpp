/*
 * Drives rt::Window with events pushed into SDL's own queue and checks the results in the runtime:
 * pointer and key state, focus, display state, and counts of frames drawn and presented. An event
 * pushed by a test shows its effect after the next h.tick(), so each push is followed by a tick
 * before anything is read. Pixel tests compare the window's surface with an independent redraw of
 * the same stage through rt::Renderer. Tests that need a window ask for the dummy driver unless
 * the environment already names one, and the refusal test takes the driver setting away instead.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Event.h"
#include "runtime/core/Listener.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/Renderer.h"
#include "runtime/sdl/Window.h"
#include "runtime/testing/Harness.h"
#include "support/ScopedEnv.h"

namespace {

TEST(WindowMapping, StretchesTheStageOverTheWholeWindowOnEachAxis) {
    struct Case {
        double wx, wy, ww, wh;
        double sx, sy;
    } cases[] = {
        {0, 0, 800, 600, 0, 0},
        {400, 300, 800, 600, 512, 384},          // centre to centre
        {800, 600, 800, 600, 1024, 768},         // far corner to far corner
        {1024, 100, 2048, 400, 512, 192},        // wide window: no letterbox, y stretched on its own
        {50, 384, 100, 768, 512, 384},           // narrow window
    };
    for (const auto& c : cases) {
        // Each axis is scaled by itself: x is wx * 1024 / ww and y is wy * 768 / wh. In the wide
        // case 1024 * 1024 / 2048 gives 512 and 100 * 768 / 400 gives 192.
        rt::Point p = rt::windowToStage(c.wx, c.wy, c.ww, c.wh, 1024, 768);
        EXPECT_DOUBLE_EQ(p.x, c.sx) << c.wx << "," << c.wy << " in " << c.ww << "x" << c.wh;
        EXPECT_DOUBLE_EQ(p.y, c.sy) << c.wx << "," << c.wy << " in " << c.ww << "x" << c.wh;
    }
}

TEST(WindowTitle, TheProductsUnlessTheOptionsNameOne) {
    // The last argument 0 keeps a driver that is already set, so the tests can also be run on
    // another driver from outside.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    struct Case {
        const char *given, *shown;
    } cases[] = {{"", "Salon"}, {"Test bench", "Test bench"}};
    for (const auto& c : cases) {
        rt::RuntimeOptions runtimeOptions;
        runtimeOptions.product.windowTitle = "Salon";
        rt::testing::Harness h(runtimeOptions);
        rt::WindowOptions options;
        // An empty title counts as none given, so the first case falls back on the product's
        // "Salon".
        options.title = c.given;
        rt::Window window(h.runtime(), options);
        EXPECT_STREQ(SDL_GetWindowTitle(window.sdlWindow()), c.shown) << c.given;
    }
}

// Without a display SDL falls back on its offscreen driver: that is refused in one clear error,
// and what the display libraries printed while looking is not passed on. A driver asked for by
// name is the user's choice.
TEST(WindowWithoutADisplay, IsRefusedUnlessADriverIsChosen) {
    // XDG_RUNTIME_DIR has to go as well as WAYLAND_DISPLAY, because a Wayland client without a
    // named display tries a default socket in that directory.
    testsupport::ScopedEnv noX("DISPLAY", nullptr), noWayland("WAYLAND_DISPLAY", nullptr),
        noSession("XDG_RUNTIME_DIR", nullptr), noDriver("SDL_VIDEODRIVER", nullptr);
    // Built before the capture starts, so the check for empty output covers the window's
    // construction and not the harness's.
    rt::testing::Harness h;
    ::testing::internal::CaptureStderr();
    try {
        rt::Window window(h.runtime());
        ADD_FAILURE() << "a window on the " << SDL_GetCurrentVideoDriver() << " driver";
    } catch (const rt::NoDisplay& e) {
        EXPECT_NE(std::string(e.what()).find("--headless"), std::string::npos) << e.what();
    }
    // Reading the captured text also ends the capture. ADD_FAILURE does not leave the test, so
    // this line is reached whether or not the window was refused.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    for (const char* chosen : {"offscreen", "dummy"}) {
        testsupport::ScopedEnv driver("SDL_VIDEODRIVER", chosen);
        // The window lives only inside the macro's statement, so the first one is gone before the
        // second is made on the same runtime.
        EXPECT_NO_THROW(rt::Window window(h.runtime())) << chosen;
    }
}

// The window is 512 by 384, half of the 1024 by 768 stage on each axis, so a position in the
// window doubles on its way to the stage.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        rt::WindowOptions options;
        options.width = 512;
        options.height = 384;
        window = std::make_unique<rt::Window>(h.runtime(), options);
    }
    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a
        // negative number on error. A failed ASSERT returns from this helper only; the calling
        // test goes on.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void mouseButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window->sdlWindow());
        e.button.button = SDL_BUTTON_LEFT;
        // The pressed state is derived from the event type so that the two cannot disagree.
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window->sdlWindow());
        // Only the key code is set. The scancode stays zero, so these tests cover what the window
        // does with the key code alone.
        e.key.keysym.sym = sym;
        push(e);
    }
    // All window events share the type SDL_WINDOWEVENT; which one it is goes into the event field
    // of the window part.
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window->sdlWindow());
        e.window.event = what;
        push(e);
    }

    // Must stay declared before the window: members are destroyed in reverse order, so the window
    // goes while the runtime it was built on still exists.
    rt::testing::Harness h;
    std::unique_ptr<rt::Window> window;
};

TEST_F(WindowTest, TicksDrawFramesAndPressesArriveInStageCoordinates) {
    h.tick(3);
    EXPECT_EQ(window->framesDrawn(), 3u);

    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50); // a half-size window: stage is twice the window
    h.tick();
    EXPECT_TRUE(h.runtime().pointer().isDown());
    EXPECT_DOUBLE_EQ(h.runtime().pointer().position().x, 200);
    EXPECT_DOUBLE_EQ(h.runtime().pointer().position().y, 100);
    rt::Point p = window->toStage(256, 192);
    EXPECT_DOUBLE_EQ(p.x, 512);
    EXPECT_DOUBLE_EQ(p.y, 384);

    // A release carries a position too: x 10 in the window moves the pointer to 20 on the stage.
    mouseButton(SDL_MOUSEBUTTONUP, 10, 20);
    h.tick();
    EXPECT_FALSE(h.runtime().pointer().isDown());
    EXPECT_DOUBLE_EQ(h.runtime().pointer().position().x, 20);
}

TEST_F(WindowTest, AStillPictureIsNotSentAgainUntilItChangesOrTheWindowIsUncovered) {
    h.tick(3);
    EXPECT_EQ(window->framesDrawn(), 3u);
    // Three frames were drawn but only the first was presented, since the second and third had
    // nothing new to show.
    EXPECT_EQ(window->framesPresented(), 1u);
    auto box = std::make_shared<rt::Shape>();
    box->graphics().beginFill(0xff0000);
    box->graphics().drawRect(0, 0, 40, 40);
    h.add(box);
    h.tick();
    EXPECT_EQ(window->framesPresented(), 2u);
    // Nothing on the stage changes here. The expose event alone has to cause the third
    // presentation.
    windowEvent(SDL_WINDOWEVENT_EXPOSED);
    h.tick();
    EXPECT_EQ(window->framesPresented(), 3u);
}

// Pixels of the window's own surface and of a whole redraw at its size apart by more than one
// level in a colour channel (the window's surface may have no alpha).
int apartFromAWholeRedraw(SDL_Window* sdl, const rt::Stage& stage) {
    // Fetched on every call, because a resize makes the surface SDL returned earlier invalid.
    SDL_Surface* screen = SDL_GetWindowSurface(sdl);
    // The loop below reads 32-bit pixels. The result -1 fails a comparison with 0, so a surface
    // that cannot be compared never passes as equal.
    if (!screen || SDL_BYTESPERPIXEL(screen->format->format) != 4) return -1;
    rt::SurfacePtr whole(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, screen->w, screen->h));
    cairo_t* cr = cairo_create(whole.get());
    // The two scales are independent, as in the window itself: at 512 by 384 both are 0.5, at 300
    // by 250 they are about 0.29 and 0.33. The temporary renderer is gone before the context is
    // destroyed.
    rt::Renderer(cr).drawStage(stage, double(screen->w) / stage.stageWidth(), double(screen->h) / stage.stageHeight());
    cairo_destroy(cr);
    // Cairo requires a flush before the image's memory is read directly.
    cairo_surface_flush(whole.get());
    int apart = 0;
    for (int y = 0; y < screen->h; ++y)
        for (int x = 0; x < screen->w; ++x) {
            // The pitch is in bytes and may exceed the visible width, so it is divided by 4 to
            // step in pixels.
            const Uint32 shown = static_cast<const Uint32*>(screen->pixels)[y * screen->pitch / 4 + x];
            // The stride is in bytes as well, so the row offset is added before the cast. Cairo
            // keeps each pixel as a native 32-bit value with red in bits 16 to 23, whatever the
            // byte order.
            const uint32_t drawn = reinterpret_cast<const uint32_t*>(
                cairo_image_surface_get_data(whole.get()) + y * cairo_image_surface_get_stride(whole.get()))[x];
            Uint8 r, g, b;
            // The channels are unpacked through the surface's own format, so their order there
            // does not matter.
            SDL_GetRGB(shown, screen->format, &r, &g, &b);
            const int channels[][2] = {{r, int(drawn >> 16 & 255)}, {g, int(drawn >> 8 & 255)}, {b, int(drawn & 255)}};
            bool differs = false;
            for (const auto& c : channels) differs = differs || std::abs(c[0] - c[1]) > 1;
            // A pixel counts once, however many of its channels differ.
            apart += differs;
        }
    return apart;
}

// Drawn into the window's own surface, changed rectangles only: after a move, a removal and a
// new size, what the window shows is what a whole redraw shows.
TEST_F(WindowTest, ShowsWhatAWholeRedrawShowsAfterChangesAndANewSize) {
    auto box = std::make_shared<rt::Shape>();
    box->graphics().beginFill(0x3366cc);
    box->graphics().drawRect(0, 0, 120, 80);
    h.add(box);
    auto dot = std::make_shared<rt::Shape>();
    dot->graphics().beginFill(0xcc3333);
    dot->graphics().drawCircle(600, 400, 50);
    h.add(dot);
    h.tick();
    EXPECT_EQ(apartFromAWholeRedraw(window->sdlWindow(), h.stage()), 0) << "first frame";
    // The old place, 0 to 120 across and 0 to 80 down, does not overlap the new one at 300, 200.
    // Both have to be repainted, or the box would remain visible where it was.
    box->setX(300);
    box->setY(200);
    h.tick();
    EXPECT_EQ(apartFromAWholeRedraw(window->sdlWindow(), h.stage()), 0) << "moved";
    h.stage().removeChild(dot.get());
    h.tick();
    EXPECT_EQ(apartFromAWholeRedraw(window->sdlWindow(), h.stage()), 0) << "removed";
    SDL_SetWindowSize(window->sdlWindow(), 300, 250);
    h.tick();
    // A change after the resize makes the window update part of a picture already drawn at the new
    // size, on top of the frame that followed the resize.
    box->setX(100);
    h.tick();
    EXPECT_EQ(apartFromAWholeRedraw(window->sdlWindow(), h.stage()), 0) << "a new size";
}

TEST_F(WindowTest, KeysFocusAndCloseReachTheApplication) {
    auto& app = h.runtime().application();
    std::vector<unsigned> keys;
    app.addEventListener(rt::KeyboardEvent::KEY_DOWN, rt::Listener::function("keys", [&](rt::Event& e) {
        auto& k = static_cast<rt::KeyboardEvent&>(e);
        keys.push_back(k.keyCode());
        e.preventDefault(); // keep the back key from leaving
    }));
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_F1);
    key(SDL_KEYDOWN, SDLK_a);
    h.tick();
    // All four keys are handled in one tick, in the order pushed. Escape and Backspace both become
    // BACK, F1 becomes MENU, and the lower-case SDLK_a arrives as the upper-case 'A'.
    EXPECT_EQ(keys, (std::vector<unsigned>{rt::Keyboard::BACK, rt::Keyboard::BACK, rt::Keyboard::MENU, 'A'}));
    EXPECT_FALSE(h.runtime().exitRequested());

    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    h.tick();
    EXPECT_FALSE(app.active());
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    h.tick();
    EXPECT_TRUE(app.active());

    bool exiting = false;
    app.addEventListener(rt::Event::EXITING, rt::Listener::function("exit", [&](rt::Event&) { exiting = true; }));
    // The EXITING listener does not prevent the default, so the close goes through to an exit
    // request.
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    h.tick();
    EXPECT_TRUE(exiting);
    EXPECT_TRUE(h.runtime().exitRequested());
}

TEST_F(WindowTest, APressWhileOutsideWithTheWindowFocusedBringsTheAppBack) {
    auto& app = h.runtime().application();
    app.deactivate(); // a simulated trip outside: the window keeps its focus
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50);
    mouseButton(SDL_MOUSEBUTTONUP, 100, 50);
    // One tick takes both events: the press reactivates the application, and neither it nor its
    // release moves the pointer.
    h.tick();
    EXPECT_TRUE(app.active());
    EXPECT_FALSE(h.runtime().pointer().isDown());
    EXPECT_DOUBLE_EQ(h.runtime().pointer().position().x, 0); // the press did not reach the game
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50);
    h.tick();
    EXPECT_TRUE(h.runtime().pointer().isDown());
}

TEST_F(WindowTest, DisplayStateFollowsTheStage) {
    h.stage().setDisplayState(rt::Stage::FULL_SCREEN_INTERACTIVE);
    h.tick();
    EXPECT_TRUE(window->fullscreen());
    window->setFullscreen(false);
    // Read without a tick in between: leaving full screen through the window writes the state back
    // to the stage at once.
    EXPECT_EQ(h.stage().displayState(), rt::Stage::NORMAL);
    EXPECT_FALSE(window->fullscreen());
    int w = 0, hgt = 0;
    SDL_GetWindowSize(window->sdlWindow(), &w, &hgt);
    EXPECT_EQ(w, 512) << "back to the window's own size";
    EXPECT_EQ(hgt, 384);
}

// The game asks for the whole screen as it starts: the window goes there and shows the first
// picture ahead of the frames, so that the first frame of a still stage has nothing to send.
TEST_F(WindowTest, TheFirstPictureIsShownAheadOfTheFramesAtTheScreenTheGameAskedFor) {
    auto box = std::make_shared<rt::Shape>();
    box->graphics().beginFill(0x3366cc);
    box->graphics().drawRect(100, 100, 300, 200);
    h.add(box);
    h.stage().setDisplayState(rt::Stage::FULL_SCREEN_INTERACTIVE);
    // No tick has run yet, so this call itself has to apply the display state requested above and
    // present the picture.
    window->showFirstPicture();
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(window->framesPresented(), 1u);
    EXPECT_EQ(apartFromAWholeRedraw(window->sdlWindow(), h.stage()), 0);
    h.tick();
    EXPECT_EQ(window->framesPresented(), 1u) << "the first frame sent the picture again";
    EXPECT_EQ(apartFromAWholeRedraw(window->sdlWindow(), h.stage()), 0);
}

TEST(WindowScreenChoice, TheCommandLinesChoiceBeatsTheGamesRequest) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    struct Case {
        rt::ScreenChoice choice;
        bool atStart, afterTheGameAsks;
    } cases[] = {{rt::ScreenChoice::FollowStage, false, true},
                 {rt::ScreenChoice::Window, false, false},
                 {rt::ScreenChoice::FullScreen, true, true}};
    // FollowStage obeys the game, Window ignores its request, and FullScreen is there before the
    // game asks.
    for (const auto& c : cases) {
        rt::testing::Harness h;
        rt::WindowOptions options;
        options.screen = c.choice;
        rt::Window window(h.runtime(), options);
        EXPECT_EQ(window.fullscreen(), c.atStart) << static_cast<int>(c.choice);
        h.stage().setDisplayState(rt::Stage::FULL_SCREEN_INTERACTIVE);
        h.tick();
        EXPECT_EQ(window.fullscreen(), c.afterTheGameAsks) << static_cast<int>(c.choice);
        window.setFullscreen(!window.fullscreen()); // F11 works whatever was chosen
        EXPECT_NE(window.fullscreen(), c.afterTheGameAsks) << static_cast<int>(c.choice);
    }
}

TEST_F(WindowTest, AFrameMissingArtStillBeingMadeIsHeldBackAndShownWithWhatItDrewOnceMade) {
    // Lets the empty stage settle first, so that the count taken next changes only through what is
    // added below.
    h.tick(2);
    const unsigned long presented = window->framesPresented();
    // Far too large to rasterise in a frame, and never drawn: nothing stands in for it.
    auto big = h.add(std::make_shared<rt::Drawing>(rt::SvgDocument::load(PUPPY_SOURCE_DIR "/tests/runtime/render/fixtures/ring.svg"), "ring"));
    big->setScaleX(20);
    big->setScaleY(20);
    auto box = std::make_shared<rt::Shape>();
    box->graphics().beginFill(0xff0000);
    box->graphics().drawRect(0, 0, 40, 40);
    h.add(box);
    // The box could be drawn at once, but the frame is held back as a whole because the ring is
    // missing.
    h.tick();
    EXPECT_EQ(window->framesPresented(), presented) << "held back";
    int rasterised = rt::ArtCache::current().frameWork().rasters;
    // Frames paced slowly enough that the thread makes it before the frames stop waiting for it.
    for (int frame = 0; frame < 200 && window->framesPresented() == presented; ++frame) {
        // Ticks move virtual time, while the thread making the art needs real time. With at most
        // 200 rounds of 40 ms the wait ends after about 8 seconds.
        SDL_Delay(40);
        h.tick();
        rasterised += rt::ArtCache::current().frameWork().rasters;
    }
    // Exactly one more: the waiting frames were not presented, and the loop stops at the first
    // that is.
    EXPECT_EQ(window->framesPresented(), presented + 1);
    EXPECT_EQ(rasterised, 0) << "nothing rasterised in the frames";
}

} // namespace
