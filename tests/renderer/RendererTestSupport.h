#pragma once
// Support for the renderer's command, queue and atlas tests: a renderer whose GL hooks record instead of
// drawing (so filing, sorting, batching and the order of execution run without a context), an installable
// RendererEnvironment, and program states that need no GL.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/math/Mat4.h"
#include "tern/math/ternGeometry.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/TrianglesCommand.h"

namespace tern::test {

// What the recording renderer saw, in order.
struct DrawRecord {
    int batch;  // draw call number since the renderer was made
    uint32_t materialID;
    uint32_t indexCount;
    uint32_t firstIndex;
    const TrianglesCommand* cmd;
};

class RecordingRenderer : public Renderer {
public:
    // Everything that ran, as text: "save", "group N", "draw", "restore" and whatever callbacks add.
    std::vector<std::string> events;
    std::vector<DrawRecord> draws;
    int uploads = 0;
    int indexUploads = 0;  // uploads that also sent the index array
    int lastFilledVertices = 0;
    int lastFilledIndices = 0;
    std::vector<Vec3> lastPositions;  // world-space positions of the last upload
    std::vector<unsigned short> lastIndices;

    int batchCapacity() const { return _triBatchesToDrawCapacity; }

protected:
    void setupBuffer() override {}
    void saveRenderState(RenderQueue&) override { events.push_back("save"); }
    void restoreRenderState(RenderQueue&) override { events.push_back("restore"); }
    void setGroupRenderState(RenderQueue::QUEUE_GROUP group) override {
        events.push_back("group " + std::to_string(int(group)));
    }
    void drawTriangleBatches(int batchCount) override {
        ++uploads;
        if (_uploadIndices) ++indexUploads;
        lastFilledVertices = _filledVertex;
        lastFilledIndices = _filledIndex;
        lastPositions.clear();
        for (int i = 0; i < _filledVertex; ++i) lastPositions.push_back(_verts[size_t(i)].position);
        lastIndices.assign(_indices.begin(), _indices.begin() + _filledIndex);
        for (int i = 0; i < batchCount; ++i) {
            const TriBatchToDraw& batch = _triBatchesToDraw[size_t(i)];
            draws.push_back(
                {int(draws.size()), batch.cmd->getMaterialID(), batch.indicesToDraw, batch.offset, batch.cmd});
            events.push_back("draw " + std::to_string(batch.indicesToDraw));
            addDrawnBatches(1);
            addDrawnVertices(batch.indicesToDraw);
        }
    }
};

// An environment a test drives: the renderer, a visiting camera, the visible rectangle, texture names.
class TestRendererEnvironment : public RendererEnvironment {
public:
    Renderer* getRenderer() const override { return renderer; }
    bool getDepthInVisitingCamera(const Mat4& transform, float* depth) const override {
        if (!cameraVisiting) return false;
        *depth = -transform.m[14];  // a camera at the origin looking down -z
        return true;
    }
    bool isDefaultCameraVisiting() const override { return defaultCameraVisiting; }
    Rect getVisibleRect() const override { return visibleRect; }
    Vec2 projectGL(const Vec3& point) const override { return Vec2(point.x, point.y); }
    uint32_t getTextureName(const Texture2D* texture) const override {
        auto it = textureNames.find(texture);
        return it == textureNames.end() ? 0 : it->second;
    }

    Renderer* renderer = nullptr;
    bool cameraVisiting = false;
    bool defaultCameraVisiting = false;
    Rect visibleRect;
    std::map<const Texture2D*, uint32_t> textureNames;
};

// A fixture with a recording renderer installed as the director's.
class RendererHeadless : public ::testing::Test {
protected:
    void SetUp() override {
        env.renderer = &renderer;
        RendererEnvironment::set(&env);
    }
    void TearDown() override {
        PoolManager::getInstance()->getCurrentPool()->clear();
        RendererEnvironment::set(nullptr);
    }

    TestRendererEnvironment env;
    RecordingRenderer renderer;
};

// A program state on an unlinked program: no GL, no uniforms, program name 0.
inline GLProgramState* headlessProgramState(bool withCustomUniform = false) {
    auto* program = new GLProgram();
    if (withCustomUniform) {
        Uniform uniform;
        uniform.location = 3;
        uniform.size = 1;
        uniform.type = GL_FLOAT;
        uniform.name = "u_custom";
        program->getUniforms()[uniform.name] = uniform;
    }
    GLProgramState* state = GLProgramState::create(program);
    program->release();
    return state;
}

// A unit quad's vertices and indices, all of one colour.
struct TriangleData {
    std::vector<V3F_C4B_T2F> vertices;
    std::vector<unsigned short> indices;

    explicit TriangleData(int quads = 1) {
        for (int q = 0; q < quads; ++q) {
            const float x = float(q);
            const Vec3 corners[4] = {{x, 1, 0}, {x, 0, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}};
            for (const Vec3& corner : corners) {
                V3F_C4B_T2F vertex{};
                vertex.position = corner;
                vertex.color = Color4B(255, 255, 255, 255);
                vertices.push_back(vertex);
            }
            const auto base = static_cast<unsigned short>(q * 4);
            for (unsigned short i : {0, 1, 2, 3, 2, 1}) indices.push_back(static_cast<unsigned short>(base + i));
        }
    }
    TrianglesCommand::Triangles triangles() {
        return {vertices.data(), indices.data(), int(vertices.size()), int(indices.size())};
    }
};

}  // namespace tern::test
