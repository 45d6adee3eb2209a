#include "tern/platform/desktop/GLFWStart.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tern {

bool initGLFW() {
    int waitMs = 25;
    for (int attempt = 0;; ++attempt) {
        if (glfwInit()) return true;
        // Only a display that is named but would not connect is worth another try.
        const char* display = std::getenv("DISPLAY");
        if (glfwGetError(nullptr) != GLFW_PLATFORM_ERROR || !display || !*display || attempt == 7) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        waitMs = waitMs < 200 ? waitMs * 2 : 200;
    }
}

}  // namespace tern
