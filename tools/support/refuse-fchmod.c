// Preloaded into a program (LD_PRELOAD), makes every fchmod() fail with ENOSYS, as on a FAT stick
// mounted through FUSE (fusefat), whose file system keeps no permissions.
#include <errno.h>
#include <sys/types.h>

int fchmod(int fd, mode_t mode);

int fchmod(int fd, mode_t mode) {
    (void)fd;
    (void)mode;
    errno = ENOSYS;
    return -1;
}
