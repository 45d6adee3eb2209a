#pragma once
// The renderer with every GL hook emptied, for benchmarks of the CPU side of a frame: filing, sorting
// and batching remain, and the batches it would have drawn are counted.
#include <cstdint>

#include "tern/renderer/Renderer.h"

namespace tern::bench {

class CpuOnlyRenderer : public Renderer {
public:
    int64_t draws = 0;

protected:
    void setupBuffer() override {}
    void saveRenderState(RenderQueue&) override {}
    void restoreRenderState(RenderQueue&) override {}
    void setGroupRenderState(RenderQueue::QUEUE_GROUP) override {}
    void drawTriangleBatches(int batchCount) override { draws += batchCount; }
};

}  // namespace tern::bench
