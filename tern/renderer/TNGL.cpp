/*
 * Fetches one pending OpenGL error, which also clears that flag, and logs where it was noticed.
 */
#include "tern/renderer/TNGL.h"

#include "tern/base/Log.h"

namespace tern {
GLenum checkGLError(const char* file, const char* function, int line) {
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) log("OpenGL error 0x%04X in %s %s %d\n", error, file, function, line);
    return error;
}
}  // namespace tern
