#pragma once
// Interfaces shared by node classes of different families.
#include "tern/base/ternTypes.h"

namespace tern {

// A node drawn with a blend function: colour layers, sprites, sprite batches, draw nodes.
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

} // namespace tern
