#pragma once
#include "tern/math/Plane.h"

namespace tern {

class AABB;
class Camera;
class OBB;

// A camera's view volume as six planes whose front sides face out: 0 left, 1 right, 2 bottom, 3 top,
// 4 near, 5 far. The planes are a snapshot of the camera's view-projection taken by initFrustum.
class Frustum {
public:
    Frustum() = default;

    // Builds the planes from the camera's view-projection; always true.
    bool initFrustum(const Camera* camera);

    // True when the box lies wholly in front of one tested plane. Conservative: a box beside an edge
    // or corner of the volume counts as inside, and so does every box before initFrustum.
    bool isOutOfFrustum(const AABB& aabb) const;
    bool isOutOfFrustum(const OBB& obb) const;

    // Whether the near and far planes are tested.
    void setClipZ(bool clipZ) { _clipZ = clipZ; }
    bool isClipZ() const { return _clipZ; }
    bool isInitialized() const { return _initialized; }
    const Plane& getPlane(int index) const { return _plane[index]; }

protected:
    void createPlane(const Camera* camera);

    Plane _plane[6];
    bool _clipZ = true;
    bool _initialized = false;
};

} // namespace tern
