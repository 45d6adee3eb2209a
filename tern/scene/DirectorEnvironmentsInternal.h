#pragma once
// The director's answers to what the renderer and its programs ask of the engine around them
// (GLEnvironment, RendererEnvironment), and the scene graph as the event dispatcher sees it
// (EventNodeGraph). Installed by Director::init; all but the graph are removed by its destructor.

namespace tern {

void installDirectorEnvironments();
void removeDirectorEnvironments();

}  // namespace tern
