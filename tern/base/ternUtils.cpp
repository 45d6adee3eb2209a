#include "tern/base/ternUtils.h"

#include <sys/time.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace tern {

int tnNextPOT(int x) {
    if (x <= 0) return 0;
    unsigned int v = static_cast<unsigned int>(x) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1);
}

namespace utils {

double atof(const char* str) {
    if (str == nullptr) return 0.0;
    char buf[256];
    std::strncpy(buf, str, sizeof(buf) - 1);
    buf[sizeof(buf) - 1] = '\0';

    // Cut the fraction to seven digits, but keep an exponent written behind it: dropping it
    // would turn 1.00000001e5 into 1.0.
    char* dot = std::strchr(buf, '.');
    if (dot && dot - buf < 248) {
        char* fractionEnd = dot + 1;
        while (std::isdigit(static_cast<unsigned char>(*fractionEnd))) ++fractionEnd;
        char* cut = dot + 8;
        if (fractionEnd > cut) std::memmove(cut, fractionEnd, std::strlen(fractionEnd) + 1);
    }
    return std::atof(buf);
}

double gettime() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1000000.0;
}

int64_t getTimeInMilliseconds() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    return int64_t(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

}  // namespace utils
}  // namespace tern
