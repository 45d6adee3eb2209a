#pragma once
// The director's answers to what the renderer and its programs ask of the engine around them
// (GLEnvironment, RendererEnvironment). Installed by Director::init, removed by its destructor.

namespace tern {

void installDirectorEnvironments();
void removeDirectorEnvironments();

} // namespace tern
