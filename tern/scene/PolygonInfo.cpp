#include "tern/scene/PolygonInfo.h"

#include <cstring>
#include <new>

#include "tern/base/Macros.h"
#include "tern/math/ternTypes.h"

namespace tern {

namespace {
// Shared by every quad-form mesh; never freed.
unsigned short quadIndices[] = {0, 1, 2, 3, 2, 1};
}  // namespace

PolygonInfo::PolygonInfo(const PolygonInfo& other) { copyFrom(other); }

PolygonInfo& PolygonInfo::operator=(const PolygonInfo& other) {
    if (this != &other) {
        releaseVertsAndIndices();
        copyFrom(other);
    }
    return *this;
}

PolygonInfo::~PolygonInfo() { releaseVertsAndIndices(); }

void PolygonInfo::copyFrom(const PolygonInfo& other) {
    filename = other.filename;
    _ownsVertsAndIndices = true;
    rect = other.rect;
    const size_t vertCount = other.triangles.vertCount > 0 ? static_cast<size_t>(other.triangles.vertCount) : 0;
    const size_t indexCount = other.triangles.indexCount > 0 ? static_cast<size_t>(other.triangles.indexCount) : 0;
    triangles.verts = new (std::nothrow) V3F_C4B_T2F[vertCount];
    triangles.indices = new (std::nothrow) unsigned short[indexCount];
    TN_ASSERT(triangles.verts && triangles.indices, "not enough memory");
    triangles.vertCount = other.triangles.vertCount;
    triangles.indexCount = other.triangles.indexCount;
    if (vertCount > 0 && other.triangles.verts) {
        std::memcpy(triangles.verts, other.triangles.verts, vertCount * sizeof(V3F_C4B_T2F));
    }
    if (indexCount > 0 && other.triangles.indices) {
        std::memcpy(triangles.indices, other.triangles.indices, indexCount * sizeof(unsigned short));
    }
}

void PolygonInfo::setQuad(V3F_C4B_T2F_Quad* quad) {
    releaseVertsAndIndices();
    _ownsVertsAndIndices = false;
    triangles.indices = quadIndices;
    triangles.vertCount = 4;
    triangles.indexCount = 6;
    triangles.verts = reinterpret_cast<V3F_C4B_T2F*>(quad);
}

void PolygonInfo::setTriangles(const TrianglesCommand::Triangles& other) {
    releaseVertsAndIndices();
    _ownsVertsAndIndices = false;
    triangles = other;
}

void PolygonInfo::takeTriangles(const TrianglesCommand::Triangles& other) {
    releaseVertsAndIndices();
    _ownsVertsAndIndices = true;
    triangles = other;
}

void PolygonInfo::releaseVertsAndIndices() {
    if (!_ownsVertsAndIndices) return;
    TN_SAFE_DELETE_ARRAY(triangles.verts);
    TN_SAFE_DELETE_ARRAY(triangles.indices);
}

float PolygonInfo::getArea() const {
    float area = 0.0f;
    const V3F_C4B_T2F* verts = triangles.verts;
    const unsigned short* indices = triangles.indices;
    // Released arrays keep their counts, and a mesh filled by hand may name missing vertices: neither
    // is read.
    if (!verts || !indices) return area;
    for (int i = 0; i + 2 < triangles.indexCount; i += 3) {
        if (indices[i] >= triangles.vertCount || indices[i + 1] >= triangles.vertCount ||
            indices[i + 2] >= triangles.vertCount) {
            continue;
        }
        const Vec3& p = verts[indices[i]].position;
        const Vec3& q = verts[indices[i + 1]].position;
        const Vec3& r = verts[indices[i + 2]].position;
        area += (p.x * (q.y - r.y) + q.x * (r.y - p.y) + r.x * (p.y - q.y)) / 2.0f;
    }
    return area;
}

}  // namespace tern
