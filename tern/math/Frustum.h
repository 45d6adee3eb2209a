#pragma once
#include "tern/math/Mat4.h"
#include "tern/math/Plane.h"

namespace tern {

class AABB;
class OBB;

// A camera's view volume as six planes whose front sides face out: 0 left, 1 right, 2 bottom, 3 top,
// 4 near, 5 far. The planes are a snapshot of a view-projection matrix taken by initFrustum (a camera
// hands its getViewProjectionMatrix()).
class Frustum {
public:
    Frustum() = default;

    // Builds the planes from a view-projection matrix; always true.
    bool initFrustum(const Mat4& viewProjection);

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
    void createPlane(const Mat4& viewProjection);

    Plane _plane[6];
    bool _clipZ = true;
    bool _initialized = false;
};

}  // namespace tern
