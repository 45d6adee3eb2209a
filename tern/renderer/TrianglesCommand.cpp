/*
 * Fills a command with what one draw needs. init stores the geometry pointers and the transform
 * and, when the material differs from the last one, has generateMaterialID work out a new id;
 * useMaterial later puts that material into GL. A command can be initialised repeatedly and keeps
 * its id while texture, blend function, program state and program stay the same.
 */
#include "tern/renderer/TrianglesCommand.h"

#include <xxhash.h>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/GLStateCache.h"

namespace tern {

TrianglesCommand::TrianglesCommand() { _type = Type::TRIANGLES_COMMAND; }

void TrianglesCommand::init(float globalOrder, uint32_t textureID, GLProgramState* glProgramState, BlendFunc blendType,
                            const Triangles& triangles, const Mat4& mv, uint32_t flags) {
    TN_ASSERT(glProgramState, "Invalid GLProgramState");
    TN_ASSERT(glProgramState->getVertexAttribsFlags() == 0, "No custom attributes are supported in QuadCommand");
    // The renderer copies counts of vertices and indices from these pointers.
    TN_ASSERT(triangles.vertCount >= 0 && triangles.indexCount >= 0, "Invalid triangles: negative count");
    TN_ASSERT((triangles.verts || triangles.vertCount == 0) && (triangles.indices || triangles.indexCount == 0),
              "Invalid triangles: no data");

    RenderCommand::init(globalOrder, mv, flags);

    _triangles = triangles;
    if (_triangles.indexCount % 3 != 0) {
        const ssize_t count = _triangles.indexCount;
        // Integer division drops the incomplete triangle: 8 indices give 8 / 3 * 3 = 6. Only the
        // command's own copy of the count changes.
        _triangles.indexCount = static_cast<int>(count / 3 * 3);
        log("Resize indexCount from %zd to %zd, size must be multiple times of 3", count,
            ssize_t(_triangles.indexCount));
    }
    _mv = mv;

    // The program is compared as well as the state, in case the same state now returns another
    // program. On the first init the stored state is still null, so an id is made.
    if (_textureID != textureID || _blendType.src != blendType.src || _blendType.dst != blendType.dst ||
        _glProgramState != glProgramState || _glProgram != glProgramState->getGLProgram()) {
        _textureID = textureID;
        _blendType = blendType;
        _glProgramState = glProgramState;
        _glProgram = glProgramState->getGLProgram();
        generateMaterialID();
    }
}

void TrianglesCommand::init(float globalOrder, uint32_t textureID, GLProgramState* glProgramState, BlendFunc blendType,
                            const Triangles& triangles, const Mat4& mv) {
    init(globalOrder, textureID, glProgramState, blendType, triangles, mv, 0);
}

void TrianglesCommand::generateMaterialID() {
    // Custom uniforms live in the state, not in the hash: such a command cannot share a draw call.
    if (_glProgramState->getUniformCount() > 0) {
        _materialID = 0;
        setSkipBatching(true);
        return;
    }
    // Four 32-bit words leave no padding, so equal materials hash exactly the same 16 bytes.
    const uint32_t key[4] = {uint32_t(_glProgram ? _glProgram->getProgram() : 0), _textureID, _blendType.src,
                             _blendType.dst};
    _materialID = XXH32(key, sizeof(key), 0);
}

void TrianglesCommand::useMaterial() const {
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    _glProgramState->apply(_mv);
}

}  // namespace tern
