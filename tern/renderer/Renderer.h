#pragma once
// The renderer turns one frame's render commands into GL draw calls.
//
// Nodes file commands with addCommand during the scene-graph visit; a stack of render-queue ids decides
// which queue they go to, so a group command can collect a subtree into a nested queue drawn at the
// group command's place. render() sorts the queues and draws queue 0 group by group, each group with
// fixed depth, blend and cull state. Consecutive triangles commands are copied into one shared vertex
// and index array (positions moved into world space on the CPU) and each run of equal material id is
// drawn with one glDrawElements after one upload of the vertex array; the index array is uploaded only
// when it differs from what the index buffer holds (frames of the same quads repeat their indices).
//
// The director owns one renderer. The GL work goes through the protected hooks below, so that filing,
// sorting, batching and the order of execution can run (and be measured) without a context.
// Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "tern/math/ternTypes.h"
#include "tern/renderer/RenderQueue.h"

namespace tern {

class GroupCommandManager;
class Mat4;
class MeshCommand;
class RenderCommand;
class Size;
class TrianglesCommand;

class Renderer {
public:
    // Vertices in the shared vertex array.
    static constexpr int VBO_SIZE = 65536;
    // Indices in the shared index array: one and a half per vertex, as quads need.
    static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;
    // Batch records allocated at first; they grow by a factor of 1.4 and never shrink.
    static constexpr int BATCH_TRIAGCOMMAND_RESERVED_SIZE = 500;
    static constexpr int DEFAULT_RENDER_QUEUE = 0;

    Renderer();
    virtual ~Renderer();

    // Creates the GL buffers (and vertex array object) and allows drawing. The director calls it once
    // its view exists.
    void initGLView();

    // Files the command into the queue on top of the group stack.
    void addCommand(RenderCommand* command);
    // Files the command into that queue. Not while rendering, not UNKNOWN_COMMAND, not a negative id.
    void addCommand(RenderCommand* command, int renderQueue);
    // Not while rendering.
    void pushGroup(int renderQueueID);
    void popGroup();
    // Appends a new empty queue and returns its id.
    int createRenderQueue();
    int getRenderQueueCount() const { return int(_renderGroups.size()); }
    // The queue of that id, for inspection.
    const RenderQueue& getRenderQueue(int renderQueueID) const;

    // Sorts every queue and draws queue 0 (once a GL view is assigned), then empties every queue.
    void render();
    // Empties every queue and the queued triangles.
    void clean();
    // Clears colour with the clear colour now, and asks for depth to be cleared to the GL clear depth
    // before anything may test it (DeferredClear.h).
    void clear();
    // What clear leaves besides the cleared buffers: depth writes off, in GL and in the default state block.
    void stopDepthWrites();
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    const Color4F& getClearColor() const { return _clearColor; }
    // Depth test (and depth writes) for the three 2D groups.
    void setDepthTest(bool enable);
    bool getDepthTest() const { return _isDepthTestFor2D; }

    // True when a node of that size and transform may be on screen; only the running scene's default
    // camera culls.
    bool checkVisibility(const Mat4& transform, const Size& size);

    // Called with every command as it is executed, in the order of execution (a group command before
    // the commands of its queue); for tools that replay a frame. Empty: none.
    using ExecutionObserver = std::function<void(RenderCommand* command)>;
    void setExecutionObserver(ExecutionObserver observer) { _executionObserver = std::move(observer); }

    GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }
    bool isRendering() const { return _isRendering; }

    // Draw calls and drawn vertices (index counts for batched triangles and atlases) since the last
    // clearDrawStats. Code that draws by itself adds its own.
    void clearDrawStats() {
        _drawnBatches = 0;
        _drawnVertices = 0;
    }
    void addDrawnBatches(int64_t number) { _drawnBatches += number; }
    void addDrawnVertices(int64_t number) { _drawnVertices += number; }
    int64_t getDrawnBatches() const { return _drawnBatches; }
    int64_t getDrawnVertices() const { return _drawnVertices; }

protected:
    // One draw call of the current run of triangles commands.
    struct TriBatchToDraw {
        TrianglesCommand* cmd = nullptr;  // whose material the draw uses
        uint32_t indicesToDraw = 0;
        uint32_t offset = 0;  // first index in the index array
    };

    // GL hooks. Each default does the GL work; a headless subclass may replace them.
    // Creates the buffers (and the vertex array object when supported).
    virtual void setupBuffer();
    virtual void saveRenderState(RenderQueue& queue) { queue.saveRenderState(); }
    virtual void restoreRenderState(RenderQueue& queue) { queue.restoreRenderState(); }
    // Sets depth test, depth write, blending and culling for the group, in GL and in the default block.
    virtual void setGroupRenderState(RenderQueue::QUEUE_GROUP group);
    // Uploads the filled vertex array (and the index array when _uploadIndices says so) and draws
    // batches 0 to batchCount - 1, counting them.
    virtual void drawTriangleBatches(int batchCount);

    void visitRenderQueue(RenderQueue& queue);
    void processRenderCommand(RenderCommand* command);
    // Draws the queued triangles, then ends any mesh batch.
    void flush();
    void flush2D() { flushTriangles(); }
    void flush3D();
    void flushTriangles() { drawBatchedTriangles(); }
    // Fills the arrays from the queued triangles commands, builds the batch records and draws them.
    void drawBatchedTriangles();
    void fillVerticesAndIndices(const TrianglesCommand* cmd);
    void setupVBOAndVAO();
    void setupVBO();
    void mapBuffers();

    Color4F _clearColor = Color4F::BLACK;
    std::vector<int> _commandGroupStack{DEFAULT_RENDER_QUEUE};
    // A deque, so that a queue created while rendering (a group command built in a callback) moves no
    // queue that is being visited.
    std::deque<RenderQueue> _renderGroups = std::deque<RenderQueue>(1);
    MeshCommand* _lastBatchedMeshCommand = nullptr;
    std::vector<TrianglesCommand*> _queuedTriangleCommands;
    std::vector<V3F_C4B_T2F> _verts = std::vector<V3F_C4B_T2F>(VBO_SIZE);
    std::vector<unsigned short> _indices = std::vector<unsigned short>(INDEX_VBO_SIZE);
    uint32_t _buffersVAO = 0;
    uint32_t _buffersVBO[2] = {0, 0};  // [0] vertices, [1] indices
    int _triBatchesToDrawCapacity = BATCH_TRIAGCOMMAND_RESERVED_SIZE;
    std::vector<TriBatchToDraw> _triBatchesToDraw = std::vector<TriBatchToDraw>(BATCH_TRIAGCOMMAND_RESERVED_SIZE);
    int _filledVertex = 0;
    int _filledIndex = 0;
    // Entries of the index array that the index buffer holds, an entry written with another value since
    // then, and whether the draw at hand uploads the index array.
    int _uploadedIndices = 0;
    bool _indicesChanged = false;
    bool _uploadIndices = true;
    bool _glViewAssigned = false;
    int64_t _drawnBatches = 0;
    int64_t _drawnVertices = 0;
    bool _isRendering = false;
    bool _isDepthTestFor2D = false;
    GroupCommandManager* _groupCommandManager = nullptr;  // one reference held
    ExecutionObserver _executionObserver;
};

}  // namespace tern
