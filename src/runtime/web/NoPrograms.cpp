// The browser starts no programs: the desktop's way of opening links (another program) links here
// but is never used, the page's link opener taking its place.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}
