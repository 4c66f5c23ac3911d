// Apart from the window: X's headers define names (None, Success, Bool) that clash with the runtime's own.
#include "runtime/sdl/WindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace rt {

// Outside X11, or when SDL cannot describe the window, the answer is true. Once the window is
// known to be on X11, a missing library, function or property gives false.
bool placedByWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads this version to learn the struct's layout and refuses the call if it is not set.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // Through the library SDL has loaded already: the program does not link to it.
    static void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return false;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetWindowProperty = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                      unsigned long*, unsigned char**);
    using XFree = int (*)(void*);
    auto internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(xlib, "XInternAtom"));
    auto getProperty = reinterpret_cast<GetWindowProperty>(SDL_LoadFunction(xlib, "XGetWindowProperty"));
    auto xFree = reinterpret_cast<XFree>(SDL_LoadFunction(xlib, "XFree"));
    if (!internAtom || !getProperty || !xFree) return false;
    Display* display = info.info.x11.display;
    // True means "only if the atom exists": None shows that nothing on this server has ever used
    // the name.
    const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    // Success alone is not enough, because an absent property also returns it, with type None and
    // no items.
    const bool found = getProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                   &items, &left, &data) == Success &&
                       type == XA_WINDOW && items == 1 && data && *reinterpret_cast<::Window*>(data) != 0;
    // Xlib allocated the buffer, so XFree must release it, whatever the checks above found.
    if (data) xFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

} // namespace rt
