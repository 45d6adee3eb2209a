// The uniform value cache, the typed setters and the upload of the built-in uniforms of GLProgram.
#include <cmath>
#include <cstring>

#include "tern/base/Random.h"
#include "tern/math/Mat4.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLProgram.h"

namespace tern {
// Compares the bytes with those last recorded for this location and returns true only when the
// caller has to upload them. The value is recorded before the caller's glUniform call, and that
// call writes to the program in use. This program must therefore be current when a setter runs, or
// the record would hold a value GL never received and later equal sets would be skipped. The test
// is bitwise, so 0.0f and -0.0f count as different.
bool GLProgram::updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes) {
    // GL reports -1 for a uniform the linked program does not have; setting one does nothing and
    // leaves no record.
    if (location < 0) return false;
    const auto* newBytes = static_cast<const unsigned char*>(data);
    auto it = _uniformValueCache.find(location);
    // With no earlier value to compare, the first set is uploaded, even when it equals the zero GL
    // starts from.
    if (it == _uniformValueCache.end()) {
        _uniformValueCache.emplace(location, std::vector<unsigned char>(newBytes, newBytes + bytes));
        return true;
    }
    std::vector<unsigned char>& kept = it->second;
    // A shorter write keeps the tail, just as GL leaves array elements beyond the count alone.
    // After two vec4 (32 bytes), setting one vec4 touches bytes 0 to 15, while bytes 16 to 31
    // still match what GL holds for element 1.
    if (kept.size() >= bytes) {
        // Only the first `bytes` are compared and replaced; the recorded size stays.
        if (std::memcmp(kept.data(), newBytes, bytes) == 0) return false;
        std::memcpy(kept.data(), newBytes, bytes);
        return true;
    }
    // The old record says nothing about the extra elements, so growing from 16 to 48 bytes uploads
    // everything, even if the first 16 are equal.
    kept.assign(newBytes, newBytes + bytes);
    return true;
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
    if (updateUniformLocation(location, &i1, sizeof(i1))) glUniform1i(location, i1);
}

void GLProgram::setUniformLocationWith2i(GLint location, GLint i1, GLint i2) {
    // Packed side by side, the components give the same 8 bytes as a 2iv call with one vector, so
    // either setter recognises a value the other has set.
    GLint ints[2] = {i1, i2};
    if (updateUniformLocation(location, ints, sizeof(ints))) glUniform2i(location, i1, i2);
}

void GLProgram::setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3) {
    GLint ints[3] = {i1, i2, i3};
    if (updateUniformLocation(location, ints, sizeof(ints))) glUniform3i(location, i1, i2, i3);
}

void GLProgram::setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4) {
    GLint ints[4] = {i1, i2, i3, i4};
    if (updateUniformLocation(location, ints, sizeof(ints))) glUniform4i(location, i1, i2, i3, i4);
}

// The count is in vectors, not integers: 3 reads 3 * 2 = 6 ints (24 bytes) from the pointer and
// passes 3 to GL.
void GLProgram::setUniformLocationWith2iv(GLint location, GLint* ints, unsigned int numberOfArrays) {
    if (updateUniformLocation(location, ints, sizeof(GLint) * 2 * numberOfArrays))
        glUniform2iv(location, GLsizei(numberOfArrays), ints);
}

void GLProgram::setUniformLocationWith3iv(GLint location, GLint* ints, unsigned int numberOfArrays) {
    if (updateUniformLocation(location, ints, sizeof(GLint) * 3 * numberOfArrays))
        glUniform3iv(location, GLsizei(numberOfArrays), ints);
}

void GLProgram::setUniformLocationWith4iv(GLint location, GLint* ints, unsigned int numberOfArrays) {
    if (updateUniformLocation(location, ints, sizeof(GLint) * 4 * numberOfArrays))
        glUniform4iv(location, GLsizei(numberOfArrays), ints);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
    if (updateUniformLocation(location, &f1, sizeof(f1))) glUniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
    GLfloat floats[2] = {f1, f2};
    if (updateUniformLocation(location, floats, sizeof(floats))) glUniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3) {
    GLfloat floats[3] = {f1, f2, f3};
    if (updateUniformLocation(location, floats, sizeof(floats))) glUniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
    GLfloat floats[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof(floats))) glUniform4f(location, f1, f2, f3, f4);
}

// One float per element, so here the count is also the number of floats read.
void GLProgram::setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays) {
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * numberOfArrays))
        glUniform1fv(location, GLsizei(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays) {
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 2 * numberOfArrays))
        glUniform2fv(location, GLsizei(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays) {
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 3 * numberOfArrays))
        glUniform3fv(location, GLsizei(numberOfArrays), floats);
}

// Two vectors mean 8 floats, or 32 bytes. The cache copies them, so the pointer need only be valid
// during the call.
void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays) {
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * numberOfArrays))
        glUniform4fv(location, GLsizei(numberOfArrays), floats);
}

// Reads 4 floats per matrix. GL_FALSE means the data is already column by column and is not
// transposed.
void GLProgram::setUniformLocationWithMatrix2fv(GLint location, const GLfloat* matrixArray,
                                                unsigned int numberOfMatrices) {
    if (updateUniformLocation(location, matrixArray, sizeof(GLfloat) * 4 * numberOfMatrices))
        glUniformMatrix2fv(location, GLsizei(numberOfMatrices), GL_FALSE, matrixArray);
}

void GLProgram::setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrixArray,
                                                unsigned int numberOfMatrices) {
    if (updateUniformLocation(location, matrixArray, sizeof(GLfloat) * 9 * numberOfMatrices))
        glUniformMatrix3fv(location, GLsizei(numberOfMatrices), GL_FALSE, matrixArray);
}

// Reads 16 floats, 64 bytes, per matrix.
void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                                unsigned int numberOfMatrices) {
    if (updateUniformLocation(location, matrixArray, sizeof(GLfloat) * 16 * numberOfMatrices))
        glUniformMatrix4fv(location, GLsizei(numberOfMatrices), GL_FALSE, matrixArray);
}

// Uses the environment's current model-view matrix; a caller with its own matrix for the draw
// passes it to the overload.
void GLProgram::setUniformsForBuiltins() { setUniformsForBuiltins(GLEnvironment::get()->getModelViewMatrix()); }

// The flags limit the work to the built-ins this program uses, and the caching setters turn an
// unchanged matrix into a comparison without a GL call. Only the model-view matrix comes from the
// caller; the projection is read from the environment. The program must already be in use.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
    GLEnvironment* environment = GLEnvironment::get();
    const Mat4& projection = environment->getProjectionMatrix();

    if (_usedBuiltIns.hasPMatrix)
        setUniformLocationWithMatrix4fv(_builtInUniformLocations[UNIFORM_P_MATRIX], projection.m, 1);
    if (_usedBuiltIns.hasMVMatrix)
        setUniformLocationWithMatrix4fv(_builtInUniformLocations[UNIFORM_MV_MATRIX], modelView.m, 1);
    if (_usedBuiltIns.hasMVPMatrix) {
        // Vectors are columns, so the right-hand factor applies first: model to eye space, then
        // projection.
        Mat4 mvp = projection * modelView;
        setUniformLocationWithMatrix4fv(_builtInUniformLocations[UNIFORM_MVP_MATRIX], mvp.m, 1);
    }
    if (_usedBuiltIns.hasNormalMatrix) {
        // Inverse transpose of the rotation and scale; a matrix without an inverse is used as it is.
        Mat4 normal = modelView;
        // Elements 12 to 14 are the translation, which must not move a direction. For a plain
        // scale of (2, 4, 1) the steps below give the diagonal (0.5, 0.25, 1), which keeps normals
        // perpendicular to the scaled surface.
        normal.m[12] = normal.m[13] = normal.m[14] = 0.0f;
        normal.inverse();
        normal.transpose();
        // Picks the upper left 3x3 out of the column-major 4x4, skipping the fourth element of
        // each column (3, 7 and 11).
        const GLfloat block[9] = {normal.m[0], normal.m[1], normal.m[2], normal.m[4], normal.m[5],
                                  normal.m[6], normal.m[8], normal.m[9], normal.m[10]};
        setUniformLocationWithMatrix3fv(_builtInUniformLocations[UNIFORM_NORMAL_MATRIX], block, 1);
    }
    if (_usedBuiltIns.hasTime) {
        // Time runs with the frame count at the nominal interval, not the wall clock.
        float time = float(environment->getTotalFrames()) * environment->getAnimationInterval();
        float eighth = float(time / 8.0), quarter = float(time / 4.0), half = float(time / 2.0);
        // With 120 frames at an interval of 1/60, time is 2 and the vector is (0.2, 2, 4, 8).
        setUniformLocationWith4f(_builtInUniformLocations[UNIFORM_TIME], float(time / 10.0), time, time * 2, time * 4);
        setUniformLocationWith4f(_builtInUniformLocations[UNIFORM_SIN_TIME], eighth, quarter, half, std::sin(time));
        setUniformLocationWith4f(_builtInUniformLocations[UNIFORM_COS_TIME], eighth, quarter, half, std::cos(time));
    }
    if (_usedBuiltIns.hasRandom) {
        // Separate variables fix the order of the draws; as call arguments they could be evaluated
        // in any order.
        float x = rand_0_1(), y = rand_0_1(), z = rand_0_1(), w = rand_0_1();
        setUniformLocationWith4f(_builtInUniformLocations[UNIFORM_RANDOM01], x, y, z, w);
    }
}

}  // namespace tern
