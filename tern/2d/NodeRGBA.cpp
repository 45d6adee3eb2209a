/*
 * Constructing this type writes one deprecation line to the log.
 */
#include "tern/2d/NodeRGBA.h"

#include "tern/base/Log.h"

namespace tern {

__NodeRGBA::__NodeRGBA() { log("NodeRGBA deprecated."); }

} // namespace tern
