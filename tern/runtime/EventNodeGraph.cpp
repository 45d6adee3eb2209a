/*
 * Holds the one installed graph as a plain pointer, without owning it.
 */
#include "tern/runtime/EventNodeGraph.h"

namespace tern {

namespace {
EventNodeGraph* s_graph = nullptr;
}

EventNodeGraph* EventNodeGraph::get() { return s_graph; }

void EventNodeGraph::set(EventNodeGraph* graph) { s_graph = graph; }

}  // namespace tern
