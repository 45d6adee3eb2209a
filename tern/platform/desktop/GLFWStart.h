#pragma once
// Bringing GLFW up on the desktop.
namespace tern {

// Initialises GLFW, as glfwInit does. An X server busy with many clients connecting at once (Xvfb
// under a parallel test run) may refuse or reset a new connection for a moment, so a display that
// cannot be opened is asked again a few times, for about a second in all, before this gives up.
[[nodiscard]] bool initGLFW();

}  // namespace tern
