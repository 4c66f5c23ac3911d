/* gio's build wants res_query(); the browser does the name lookups, so there is none to make. */
#include <errno.h>

int res_query(const char* name, int cls, int type, unsigned char* answer, int length) {
    (void)name, (void)cls, (void)type, (void)answer, (void)length;
    errno = ENOSYS;
    return -1;
}

int res_search(const char* name, int cls, int type, unsigned char* answer, int length) {
    return res_query(name, cls, type, answer, length);
}

int res_init(void) { return 0; }
