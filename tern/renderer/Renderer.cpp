/*
 * Carries a frame from filed commands to GL calls: commands land in numbered queues, render()
 * sorts these and walks queue 0, and a group command makes the walk recurse into the queue it
 * names. Triangles commands are queued first, and meshes of one material share an open batch, so a
 * command that cannot join flushes what is pending, which keeps the sorted order. The fill
 * counters, batch records and index-upload flags are shared by the queuing, filling and drawing
 * steps and make sense only in that sequence. Nothing is drawn until initGLView has made the
 * buffers.
 */
#include "tern/renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/math/Mat4.h"
#include "tern/math/ternGeometry.h"
#include "tern/renderer/BatchCommand.h"
#include "tern/renderer/CustomCommand.h"
#include "tern/renderer/DeferredClear.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/GroupCommand.h"
#include "tern/renderer/RenderState.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/TNGL.h"
#include "tern/renderer/TrianglesCommand.h"

#include "tern/renderer/MeshCommand.h"
#include "tern/renderer/PrimitiveCommand.h"

namespace tern {

namespace {
constexpr size_t kVertexBytes = sizeof(V3F_C4B_T2F);

// Position, colour and texture coordinates of the bound array buffer, at their fixed locations.
void pointVertexAttributes() {
    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<GLvoid*>(offsetof(V3F_C4B_T2F, position)));
    // GL_TRUE normalizes the bytes, so a channel of 255 reaches the shader as 1.0 and not as
    // 255.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(V3F_C4B_T2F, color)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<GLvoid*>(offsetof(V3F_C4B_T2F, texCoord)));
}

void setEnabled(GLenum capability, bool enabled) {
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}
}  // namespace

Renderer::Renderer() {
    _groupCommandManager = new GroupCommandManager(this);
    _queuedTriangleCommands.reserve(64);
}

Renderer::~Renderer() {
    _renderGroups.clear();
    TN_SAFE_RELEASE_NULL(_groupCommandManager);
    // Only what was made: a renderer that never got a view touches no GL.
    if (_buffersVBO[0] || _buffersVBO[1]) glDeleteBuffers(2, _buffersVBO);
    if (_buffersVAO) {
        glDeleteVertexArrays(1, &_buffersVAO);
        GL::bindVAO(0);
    }
}

void Renderer::initGLView() {
    setupBuffer();
    _glViewAssigned = true;
}

// The choice is remembered in _buffersVAO alone: it stays 0 on the second path, and
// drawTriangleBatches then sets the attribute pointers again for each upload.
void Renderer::setupBuffer() {
    if (GLEnvironment::get()->supportsShareableVAO())
        setupVBOAndVAO();
    else
        setupVBO();
}

void Renderer::setupVBOAndVAO() {
    glGenVertexArrays(1, &_buffersVAO);
    GL::bindVAO(_buffersVAO);
    glGenBuffers(2, _buffersVBO);

    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kVertexBytes * VBO_SIZE), _verts.data(), GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The pointers record the buffer bound at the time of the call. Later uploads replace the
    // storage under the same buffer name, so the recorded pointers stay good.
    pointVertexAttributes();

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(unsigned short) * INDEX_VBO_SIZE), _indices.data(),
                 GL_STATIC_DRAW);

    // The vertex array object goes first: unbinding the element buffer while it is bound would
    // take the index buffer out of it.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    TN_CHECK_GL_ERROR();
}

void Renderer::setupVBO() {
    glGenBuffers(2, _buffersVBO);
    mapBuffers();
}

void Renderer::mapBuffers() {
    // With no vertex array object bound, the element buffer binding below cannot alter one that
    // belongs to other code.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kVertexBytes * VBO_SIZE), _verts.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(unsigned short) * INDEX_VBO_SIZE), _indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    TN_CHECK_GL_ERROR();
}

void Renderer::addCommand(RenderCommand* command) { addCommand(command, _commandGroupStack.back()); }

// Only the pointer is handed over; the command's material, vertices and indices are read when
// render() reaches it, so they must stay valid until then.
void Renderer::addCommand(RenderCommand* command, int renderQueue) {
    TN_ASSERT(!_isRendering, "Cannot add command while rendering");
    TN_ASSERT(renderQueue >= 0, "Invalid render queue");
    TN_ASSERT(command->getType() != RenderCommand::Type::UNKNOWN_COMMAND, "Invalid Command Type");
    // Ids come from createRenderQueue; anything else is a caller's bug, not a reason to write out of range.
    TN_ASSERT(renderQueue < int(_renderGroups.size()), "Invalid render queue");
    _renderGroups[size_t(renderQueue)].push_back(command);
}

// Each push needs its popGroup, since neither render() nor clean() resets the stack. The id is not
// checked until addCommand uses it.
void Renderer::pushGroup(int renderQueueID) {
    TN_ASSERT(!_isRendering, "Cannot change render queue while rendering");
    _commandGroupStack.push_back(renderQueueID);
}

void Renderer::popGroup() {
    TN_ASSERT(!_isRendering, "Cannot change render queue while rendering");
    // The default queue stays at the bottom: popping it would leave addCommand without a queue.
    TN_ASSERT(_commandGroupStack.size() > 1, "Cannot pop the default render queue");
    _commandGroupStack.pop_back();
}

// The id is the queue's index. Queue 0 exists from construction, so the first call returns 1, and
// clean() empties queues without removing them, which keeps ids usable across frames.
int Renderer::createRenderQueue() {
    _renderGroups.emplace_back();
    return int(_renderGroups.size()) - 1;
}

const RenderQueue& Renderer::getRenderQueue(int renderQueueID) const {
    TN_ASSERT(renderQueueID >= 0 && renderQueueID < int(_renderGroups.size()), "Invalid render queue");
    return _renderGroups[size_t(renderQueueID)];
}

void Renderer::render() {
    _isRendering = true;
    if (_glViewAssigned) {
        // Nested queues are sorted here too, because a group command goes straight to
        // visitRenderQueue.
        for (auto& queue : _renderGroups) queue.sort();
        visitRenderQueue(_renderGroups[0]);
    }
    // Runs without a view as well, or commands filed before one exists would pile up and be drawn
    // in a later frame.
    clean();
    _isRendering = false;
}

// Drops pending work without drawing it. _uploadedIndices and _indicesChanged are left alone: the
// index buffer keeps its contents between frames, and they let the next frame skip an upload.
void Renderer::clean() {
    for (auto& queue : _renderGroups) queue.clear();
    _queuedTriangleCommands.clear();
    _filledVertex = 0;
    _filledIndex = 0;
    _lastBatchedMeshCommand = nullptr;
}

// Re-entered for each group command, so a queue that reaches itself through its own group commands
// would recurse without end.
void Renderer::visitRenderQueue(RenderQueue& queue) {
    saveRenderState(queue);
    static constexpr RenderQueue::QUEUE_GROUP kGroupOrder[] = {
        RenderQueue::GLOBAL_ORDER_NEGATIVE, RenderQueue::OPAQUE_3D, RenderQueue::TRANSPARENT_3D,
        RenderQueue::GLOBAL_ORDER_ZERO, RenderQueue::GLOBAL_ORDER_POSITIVE};
    for (auto group : kGroupOrder) {
        const auto& commands = queue.getSubQueue(group);
        if (commands.empty()) continue;
        setGroupRenderState(group);
        for (size_t i = 0; i < commands.size(); ++i) processRenderCommand(commands[i]);
        // Queued triangles and an open mesh batch rely on this group's state, so they are drawn
        // before the next group changes it.
        flush();
    }
    restoreRenderState(queue);
}

// The 2D groups take both depth settings from _isDepthTestFor2D. Opaque 3D writes depth and needs
// no blending; transparent 3D tests against that depth but does not write it, so one transparent
// surface cannot hide another drawn after it.
void Renderer::setGroupRenderState(RenderQueue::QUEUE_GROUP group) {
    bool depthTest = _isDepthTestFor2D, depthWrite = _isDepthTestFor2D, blend = true, cull = false;
    if (group == RenderQueue::OPAQUE_3D) {
        depthTest = true, depthWrite = true, blend = false, cull = true;
    } else if (group == RenderQueue::TRANSPARENT_3D) {
        depthTest = true, depthWrite = false, blend = true, cull = true;
    }
    if (depthTest) DeferredClear::flush();
    setEnabled(GL_DEPTH_TEST, depthTest);
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    setEnabled(GL_BLEND, blend);
    setEnabled(GL_CULL_FACE, cull);
    if (auto* defaultState = RenderState::StateBlock::_defaultState) {
        defaultState->setDepthTest(depthTest);
        defaultState->setDepthWrite(depthWrite);
        defaultState->setBlend(blend);
        defaultState->setCullFace(cull);
    }
}

void Renderer::processRenderCommand(RenderCommand* command) {
    // Runs before any flush the command causes, so triangles queued earlier may not have been
    // drawn yet when the observer sees this one.
    if (_executionObserver) _executionObserver(command);
    switch (command->getType()) {
    case RenderCommand::Type::TRIANGLES_COMMAND: {
        flush3D();
        auto* cmd = static_cast<TrianglesCommand*>(command);
        // At this stage the counters are totals of what is queued, not of what is written. With
        // 65000 vertices queued, a command of 600 would reach 65600, above 65536, so the queued
        // ones are drawn and this one starts a new run.
        if (_filledVertex + cmd->getVertexCount() > VBO_SIZE || _filledIndex + cmd->getIndexCount() > INDEX_VBO_SIZE) {
            TN_ASSERT(cmd->getVertexCount() >= 0 && cmd->getVertexCount() < VBO_SIZE,
                      "VBO for vertex is not big enough, please break the data down or use customized render command");
            TN_ASSERT(cmd->getIndexCount() >= 0 && cmd->getIndexCount() < INDEX_VBO_SIZE,
                      "VBO for index is not big enough, please break the data down or use customized render command");
            drawBatchedTriangles();
        }
        _queuedTriangleCommands.push_back(cmd);
        _filledIndex += cmd->getIndexCount();
        _filledVertex += cmd->getVertexCount();
        break;
    }
    case RenderCommand::Type::MESH_COMMAND: {
        flush2D();
        DeferredClear::flush();
        auto* cmd = static_cast<MeshCommand*>(command);
        // A match only adds a draw to the open batch. _lastBatchedMeshCommand stays at the command
        // that opened it, so postBatchDraw is called on the one that had preBatchDraw.
        if (!cmd->isSkipBatching() && _lastBatchedMeshCommand &&
            _lastBatchedMeshCommand->getMaterialID() == cmd->getMaterialID()) {
            cmd->batchDraw();
        } else {
            flush3D();
            // flush3D has left no open batch, so after a command that skips batching the next mesh
            // starts afresh, even with the same material id.
            if (cmd->isSkipBatching()) {
                cmd->execute();
            } else {
                cmd->preBatchDraw();
                cmd->batchDraw();
                _lastBatchedMeshCommand = cmd;
            }
        }
        break;
    }
    case RenderCommand::Type::GROUP_COMMAND: {
        // The nested visit sets its own group states, so draws that come before the group have to
        // go out first.
        flush();
        const int queueID = static_cast<GroupCommand*>(command)->getRenderQueueID();
        TN_ASSERT(queueID >= 0 && queueID < int(_renderGroups.size()), "Invalid render queue");
        visitRenderQueue(_renderGroups[size_t(queueID)]);
        break;
    }
    // Custom and primitive commands draw as they like, maybe with the depth test on.
    case RenderCommand::Type::CUSTOM_COMMAND:
        flush();
        DeferredClear::flush();
        static_cast<CustomCommand*>(command)->execute();
        break;
    case RenderCommand::Type::BATCH_COMMAND:
        flush();
        static_cast<BatchCommand*>(command)->execute();
        break;
    case RenderCommand::Type::PRIMITIVE_COMMAND:
        flush();
        DeferredClear::flush();
        static_cast<PrimitiveCommand*>(command)->execute();
        break;
    default:
        log("Unknown commands in renderQueue");
        break;
    }
}

void Renderer::flush() {
    flush2D();
    flush3D();
}

void Renderer::flush3D() {
    if (_lastBatchedMeshCommand) {
        _lastBatchedMeshCommand->postBatchDraw();
        _lastBatchedMeshCommand = nullptr;
    }
}

void Renderer::drawBatchedTriangles() {
    if (_queuedTriangleCommands.empty()) return;

    // processRenderCommand counted these up to test the capacity. They restart at 0 because
    // fillVerticesAndIndices uses them as write positions, and they end at the same totals.
    _filledVertex = 0;
    _filledIndex = 0;
    // Records survive from earlier draws. Only the first needs a reset, as it may be added to
    // before it is assigned; a later record gets its offset, command and count when its batch
    // opens.
    _triBatchesToDraw[0] = TriBatchToDraw{};
    int batchIndex = 0;
    // A command that skips batching ends its run: nothing joins it, whatever its material id.
    bool previousJoinable = false;
    uint32_t previousMaterialID = 0;
    bool firstCommand = true;

    for (TrianglesCommand* cmd : _queuedTriangleCommands) {
        const uint32_t materialID = cmd->getMaterialID();
        const bool batchable = !cmd->isSkipBatching();
        fillVerticesAndIndices(cmd);

        // Five commands of 6 indices with material ids 7, 7, 9, 9, 9, the fourth skipping
        // batching, give four draws: 12 indices at offset 0, then 6 each at offsets 12, 18 and 24.
        if (batchable && (firstCommand || (previousJoinable && materialID == previousMaterialID))) {
            TriBatchToDraw& batch = _triBatchesToDraw[size_t(batchIndex)];
            TN_ASSERT(firstCommand || batch.cmd->getMaterialID() == materialID, "argh... error in logic");
            batch.indicesToDraw += uint32_t(cmd->getIndexCount());
            batch.cmd = cmd;
        } else {
            if (!firstCommand) {
                const TriBatchToDraw& previous = _triBatchesToDraw[size_t(batchIndex)];
                ++batchIndex;
                _triBatchesToDraw[size_t(batchIndex)].offset = previous.offset + previous.indicesToDraw;
            }
            _triBatchesToDraw[size_t(batchIndex)].cmd = cmd;
            _triBatchesToDraw[size_t(batchIndex)].indicesToDraw = uint32_t(cmd->getIndexCount());
        }

        // Keeps a record free for the next pass: at batchIndex 499 with 500 records the array
        // grows to 700. It happens after the references into the array have ended, because resize
        // may move the records.
        if (batchIndex + 1 >= _triBatchesToDrawCapacity) {
            _triBatchesToDrawCapacity = int(double(_triBatchesToDrawCapacity) * 1.4);  // 500, 700, 979, ...
            _triBatchesToDraw.resize(size_t(_triBatchesToDrawCapacity));
        }
        previousMaterialID = materialID;
        previousJoinable = batchable;
        firstCommand = false;
    }

    // The index buffer holds the first _uploadedIndices entries of the index array as they are now,
    // unless an entry changed since it was uploaded.
    _uploadIndices = _indicesChanged || _filledIndex > _uploadedIndices;
    // An upload replaces the whole store, so this count can shrink. After 600 entries, an
    // unchanged run of 300 uploads nothing; a changed one uploads 300, and a following run of 600
    // uploads again since 600 > 300.
    if (_uploadIndices) _uploadedIndices = _filledIndex;
    _indicesChanged = false;
    drawTriangleBatches(batchIndex + 1);

    _queuedTriangleCommands.clear();
    _filledVertex = 0;
    _filledIndex = 0;
}

void Renderer::fillVerticesAndIndices(const TrianglesCommand* cmd) {
    const int vertexCount = cmd->getVertexCount();
    V3F_C4B_T2F* vertices = _verts.data() + _filledVertex;
    // The copy is transformed in place, so the command's own vertices stay as they are and can be
    // drawn again with another matrix.
    std::memcpy(vertices, cmd->getVertices(), kVertexBytes * size_t(vertexCount));
    // Mat4::transformPoint's arithmetic, inlined: this runs for every vertex of every frame.
    const float* m = cmd->getModelView().m;
    for (int i = 0; i < vertexCount; ++i) {
        Vec3& p = vertices[i].position;
        // The inputs are read first, since p.x is overwritten before p.y and p.z need it.
        const float x = p.x, y = p.y, z = p.z;
        p.x = x * m[0] + y * m[4] + z * m[8] + m[12];
        p.y = x * m[1] + y * m[5] + z * m[9] + m[13];
        p.z = x * m[2] + y * m[6] + z * m[10] + m[14];
    }

    const unsigned short* indices = cmd->getIndices();
    const int indexCount = cmd->getIndexCount();
    unsigned short* out = _indices.data() + _filledIndex;
    // A command numbers its vertices from 0, so its indices shift by the vertices before it: after
    // a first quad, 0, 1, 2 become 4, 5, 6. The last vertex of a full array, 65535, still fits 16
    // bits.
    const auto offset = static_cast<unsigned short>(_filledVertex);
    // Compared as they are written: most frames repeat the last frame's indices, and then the index
    // buffer keeps what it has.
    bool changed = false;
    for (int i = 0; i < indexCount; ++i) {
        const auto index = static_cast<unsigned short>(offset + indices[i]);
        changed |= out[i] != index;
        out[i] = index;
    }
    _indicesChanged |= changed;

    _filledVertex += vertexCount;
    _filledIndex += indexCount;
}

void Renderer::drawTriangleBatches(int batchCount) {
    const auto vertexBytes = GLsizeiptr(kVertexBytes * size_t(_filledVertex));
    const auto indexBytes = GLsizeiptr(sizeof(unsigned short) * size_t(_filledIndex));
    if (_buffersVAO) {
        GL::bindVAO(_buffersVAO);
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        // Orphaning the old storage lets GL keep drawing from it while we write the new one.
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_STATIC_DRAW);
        // A store of zero bytes cannot be mapped, so a run without vertices skips both the mapping
        // and the fallback below.
        void* mapped = vertexBytes ? glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY) : nullptr;
        if (mapped) {
            std::memcpy(mapped, _verts.data(), size_t(vertexBytes));
            glUnmapBuffer(GL_ARRAY_BUFFER);
        } else if (vertexBytes) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, _verts.data());
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
        if (_uploadIndices) glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, _indices.data(), GL_STATIC_DRAW);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, _verts.data(), GL_DYNAMIC_DRAW);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        pointVertexAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
        if (_uploadIndices) glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, _indices.data(), GL_STATIC_DRAW);
    }

    for (int i = 0; i < batchCount; ++i) {
        const TriBatchToDraw& batch = _triBatchesToDraw[size_t(i)];
        TN_ASSERT(batch.cmd, "Invalid batch");
        batch.cmd->useMaterial();
        // With an element buffer bound, the last argument is a byte offset: a batch that starts at
        // index 12 passes 24.
        glDrawElements(GL_TRIANGLES, GLsizei(batch.indicesToDraw), GL_UNSIGNED_SHORT,
                       reinterpret_cast<GLvoid*>(sizeof(unsigned short) * size_t(batch.offset)));
        _drawnBatches++;
        _drawnVertices += batch.indicesToDraw;
    }

    if (_buffersVAO) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void Renderer::clear() {
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
    GLfloat depth = 1;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    DeferredClear::requestDepth(depth);
    stopDepthWrites();
}

void Renderer::stopDepthWrites() {
    glDepthMask(GL_FALSE);
    if (auto* defaultState = RenderState::StateBlock::_defaultState) defaultState->setDepthWrite(false);
}

void Renderer::setDepthTest(bool enable) {
    if (enable) {
        glClearDepth(1.0);
        glEnable(GL_DEPTH_TEST);
        // Equal depths pass, so among 2D nodes at one depth the later one still covers the
        // earlier.
        glDepthFunc(GL_LEQUAL);
        if (auto* defaultState = RenderState::StateBlock::_defaultState) {
            defaultState->setDepthTest(true);
            defaultState->setDepthFunction(RenderState::DEPTH_LEQUAL);
        }
    } else {
        glDisable(GL_DEPTH_TEST);
        if (auto* defaultState = RenderState::StateBlock::_defaultState) defaultState->setDepthTest(false);
    }
    _isDepthTestFor2D = enable;
    TN_CHECK_GL_ERROR();
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) {
    const float halfWidth = size.width / 2;
    const float halfHeight = size.height / 2;
    Vec3 centre(halfWidth, halfHeight, 0);
    transform.transformPoint(&centre);
    Rect visibleRect;
    Vec2 projected;
    if (!RendererEnvironment::get()->projectForCulling(centre, &visibleRect, &projected)) return true;

    const float* m = transform.m;
    // Half the width of the box around the transformed rectangle. Opposite corners differ only in
    // sign, so two of the four are enough. A 100 x 50 node turned by 90 degrees has m[0] = 0 and
    // m[4] = -1, which gives 25 here and 50 for extentY.
    const float extentX =
        std::max(std::fabs(halfWidth * m[0] + halfHeight * m[4]), std::fabs(halfWidth * m[0] - halfHeight * m[4]));
    const float extentY =
        std::max(std::fabs(halfWidth * m[1] + halfHeight * m[5]), std::fabs(halfWidth * m[1] - halfHeight * m[5]));
    // Growing the rectangle by the extents turns an overlap test into a point test: with x from 0
    // to 480 and extentX 25, a centre at -20 still counts as inside and one at -30 does not.
    visibleRect.origin.x -= extentX;
    visibleRect.origin.y -= extentY;
    visibleRect.size.width += extentX * 2;
    visibleRect.size.height += extentY * 2;
    return visibleRect.containsPoint(projected);
}

}  // namespace tern
