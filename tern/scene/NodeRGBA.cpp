#include "tern/scene/NodeRGBA.h"

#include "tern/base/Log.h"

namespace tern {

__NodeRGBA::__NodeRGBA() { log("NodeRGBA deprecated."); }

}  // namespace tern
