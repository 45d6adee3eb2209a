// Preloaded into a program (LD_PRELOAD), makes every flock() fail with ENOLCK, as on a network home
// whose lock service does not answer.
#include <errno.h>

int flock(int fd, int operation);

int flock(int fd, int operation) {
    (void)fd;
    (void)operation;
    errno = ENOLCK;
    return -1;
}
