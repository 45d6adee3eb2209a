#include "tern/renderer/GLEnvironment.h"

#include "tern/math/Mat4.h"
#include "tern/platform/FileUtils.h"
#include "tern/renderer/TNGL.h"

namespace tern {
namespace {
GLEnvironment s_defaultEnvironment;
GLEnvironment* s_environment = nullptr;
const Mat4& identity() {
    static const Mat4 matrix;
    return matrix;
}
}  // namespace

GLEnvironment* GLEnvironment::get() { return s_environment ? s_environment : &s_defaultEnvironment; }

void GLEnvironment::set(GLEnvironment* environment) { s_environment = environment; }

const Mat4& GLEnvironment::getProjectionMatrix() const { return identity(); }

const Mat4& GLEnvironment::getModelViewMatrix() const { return identity(); }

bool GLEnvironment::supportsShareableVAO() const {
    if (_shareableVAO < 0) _shareableVAO = detectShareableVAO() ? 1 : 0;
    return _shareableVAO == 1;
}

std::string GLEnvironment::getShaderFileText(const std::string& filename) const {
    FileUtils* files = FileUtils::getInstance();
    return files->getStringFromFile(files->fullPathForFilename(filename));
}

// Mesa lists GL_ARB_vertex_array_object (and exports the Apple entry points as no-ops), so the test is
// for the core functions: GL 3.0 or the ARB extension.
bool GLEnvironment::detectShareableVAO() {
    return epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_vertex_array_object");
}

}  // namespace tern
