// Texture2D's immediate drawing: one textured quad straight to GL, outside the render queues.
#include "tern/renderer/Texture2D.h"

#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/TNGL.h"

namespace tern {

void Texture2D::drawAtPoint(const Vec2& point) {
    drawInRect(Rect(point.x, point.y, float(_pixelsWide) * _maxS, float(_pixelsHigh) * _maxT));
}

void Texture2D::drawInRect(const Rect& rect) {
    if (!_shaderProgram || !_name) return;
    const float left = rect.origin.x;
    const float bottom = rect.origin.y;
    const float right = left + rect.size.width;
    const float top = bottom + rect.size.height;
    const GLfloat vertices[] = {left, bottom, right, bottom, left, top, right, top};
    // Row 0 of the pixels is the picture's top row: t = 0 goes to the top edge.
    const GLfloat coordinates[] = {0.0f, _maxT, _maxS, _maxT, 0.0f, 0.0f, _maxS, 0.0f};

    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_TEX_COORD);
    _shaderProgram->use();
    _shaderProgram->setUniformsForBuiltins();
    GL::bindTexture2D(_name);
    // The pointers are client memory: no buffer may be bound to GL_ARRAY_BUFFER.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace tern
