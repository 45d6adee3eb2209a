#pragma once
// The triangle mesh a sprite draws: vertices, 16-bit indices, the rectangle the mesh was made for and
// the image it was made from. A plain sprite lends its own quad (quad form, nothing allocated); sheet
// frames with vertex lists and generated outlines own full meshes. Copies always own fresh arrays.
// Main thread only.
#include <cstdint>
#include <string>

#include "tern/math/ternGeometry.h"
#include "tern/renderer/TrianglesCommand.h"

namespace tern {

struct V3F_C4B_T2F_Quad;

class PolygonInfo {
public:
    PolygonInfo() = default;
    PolygonInfo(const PolygonInfo& other);
    PolygonInfo& operator=(const PolygonInfo& other);
    ~PolygonInfo();

    // Borrows the quad's four vertices and the shared index list 0, 1, 2, 3, 2, 1; owned arrays are
    // freed first. The quad must outlive its use here.
    void setQuad(V3F_C4B_T2F_Quad* quad);
    // Borrows the record's arrays as they are; owned arrays are freed first.
    void setTriangles(const TrianglesCommand::Triangles& triangles);
    // Takes over the record's arrays, which were made with new[]; owned arrays are freed first.
    void takeTriangles(const TrianglesCommand::Triangles& triangles);

    unsigned int getVertCount() const { return static_cast<unsigned int>(triangles.vertCount); }
    unsigned int getTrianglesCount() const { return static_cast<unsigned int>(triangles.indexCount) / 3; }
    unsigned int getTriaglesCount() const { return getTrianglesCount(); }
    // Signed: counter-clockwise triangles (y up) add, clockwise ones subtract. Whole triangles only;
    // a triangle naming a vertex beyond the vertex count adds nothing, nor do released arrays.
    float getArea() const;

    // Frees owned arrays (pointers become null); the counts stay.
    void releaseVertsAndIndices();
    bool isOwner() const { return _ownsVertsAndIndices; }

    Rect rect;
    std::string filename;
    // A producer that fills these into a default-constructed object hands over arrays made with new[].
    TrianglesCommand::Triangles triangles;

private:
    void copyFrom(const PolygonInfo& other);

    bool _ownsVertsAndIndices = true;
};

}  // namespace tern
