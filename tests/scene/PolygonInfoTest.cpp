/*
 * Checks when a PolygonInfo owns its vertex and index arrays and when it only borrows them, along
 * with its counts and signed area. setQuad and setTriangles make it point at the caller's memory,
 * while copying or assigning from another info gives it arrays of its own. The borrowed quads and
 * records live on the test's stack, so they must outlive the infos that use them.
 */
#include "tern/scene/PolygonInfo.h"

#include <gtest/gtest.h>

#include "tern/math/ternTypes.h"

using namespace tern;

namespace {

// Sets only the positions; the value-initialised rest is zero. Passing left greater than right
// gives a mirrored quad.
V3F_C4B_T2F_Quad quad(float left, float right, float bottom, float top) {
    V3F_C4B_T2F_Quad q{};
    q.topLeft.position = Vec3(left, top, 0);
    q.bottomLeft.position = Vec3(left, bottom, 0);
    q.topRight.position = Vec3(right, top, 0);
    q.bottomRight.position = Vec3(right, bottom, 0);
    return q;
}

// An owning mesh of n vertices at (i, i * i) and the given indices.
PolygonInfo owning(int n, std::initializer_list<unsigned short> indices) {
    PolygonInfo info;
    TrianglesCommand::Triangles t;
    t.verts = new V3F_C4B_T2F[n];
    // Points on a parabola never lie on one line, so a triangle of three different vertices has a
    // non-zero area.
    for (int i = 0; i < n; ++i) t.verts[i].position = Vec3(float(i), float(i * i), 0);
    t.vertCount = n;
    t.indices = new unsigned short[indices.size()];
    std::copy(indices.begin(), indices.end(), t.indices);
    t.indexCount = int(indices.size());
    // This copies pointers, not arrays. A default-made info already counts as owner, so it becomes
    // responsible for both arrays.
    info.triangles = t;  // a producer hands its arrays over this way
    return info;
}

}  // namespace

TEST(PolygonInfo, EmptyAndItsCopy) {
    PolygonInfo empty;
    EXPECT_EQ(empty.getVertCount(), 0u);
    EXPECT_EQ(empty.getTrianglesCount(), 0u);
    EXPECT_EQ(empty.getArea(), 0.0f);
    EXPECT_TRUE(empty.isOwner());
    EXPECT_TRUE(empty.rect.equals(Rect::ZERO));

    PolygonInfo copy(empty);
    EXPECT_TRUE(copy.isOwner());
    // Even with zero counts a copy gets non-null arrays of its own.
    EXPECT_NE(copy.triangles.verts, nullptr);
    EXPECT_NE(copy.triangles.indices, nullptr);
    EXPECT_EQ(copy.getVertCount(), 0u);
}

TEST(PolygonInfo, QuadFormBorrowsAndCopiesOwn) {
    V3F_C4B_T2F_Quad q = quad(0, 4, 0, 3);
    PolygonInfo info = owning(3, {0, 1, 2});
    info.filename = "hero.png";
    info.setQuad(&q);
    EXPECT_FALSE(info.isOwner());
    EXPECT_EQ(info.getVertCount(), 4u);
    EXPECT_EQ(info.getTrianglesCount(), 2u);
    EXPECT_EQ(info.getTriaglesCount(), 2u);
    // The quad is read as four vertices in a row: top left, bottom left, top right, bottom right.
    // The two triangles, 0 1 2 and 3 2 1, share the diagonal, and each adds 6 to the area of 12.
    EXPECT_EQ(info.triangles.verts, &q.topLeft);
    EXPECT_FLOAT_EQ(info.getArea(), 12.0f);

    PolygonInfo copy(info);
    EXPECT_TRUE(copy.isOwner());
    EXPECT_EQ(copy.filename, "hero.png");
    EXPECT_NE(copy.triangles.verts, info.triangles.verts);
    const unsigned short expected[] = {0, 1, 2, 3, 2, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(copy.triangles.indices[i], expected[i]);
    // The borrowing info sees this write at vertex 2; the copy keeps the old x of 4.
    q.topRight.position.x = 100;
    EXPECT_EQ(info.triangles.verts[2].position.x, 100);
    EXPECT_EQ(copy.triangles.verts[2].position.x, 4);

    // Swapping left and right reverses the winding, so each triangle counts as -6.
    V3F_C4B_T2F_Quad mirrored = quad(4, 0, 0, 3);
    info.setQuad(&mirrored);
    EXPECT_FLOAT_EQ(info.getArea(), -12.0f);
}

TEST(PolygonInfo, AssignmentCopiesAndSelfAssignmentKeepsTheForm) {
    V3F_C4B_T2F_Quad q = quad(0, 1, 0, 1);
    PolygonInfo borrowing;
    borrowing.setQuad(&q);
    PolygonInfo& alias = borrowing;
    // A real copy would turn the info into an owner, so the checks below show that self-assignment
    // did nothing.
    borrowing = alias;
    EXPECT_FALSE(borrowing.isOwner());
    EXPECT_EQ(borrowing.triangles.verts, &q.topLeft);

    // The right-hand side dies at the end of this statement, so the arrays read below must outlive
    // it.
    borrowing = owning(5, {0, 1, 2, 2, 3, 4});
    EXPECT_TRUE(borrowing.isOwner());
    EXPECT_NE(borrowing.triangles.verts, &q.topLeft);
    EXPECT_EQ(borrowing.getVertCount(), 5u);
    EXPECT_EQ(borrowing.triangles.verts[4].position, Vec3(4, 16, 0));
    EXPECT_EQ(q.topLeft.position, Vec3(0, 1, 0));  // the lent quad is untouched
}

TEST(PolygonInfo, SetTrianglesBorrowsTheRecord) {
    V3F_C4B_T2F verts[5]{};
    unsigned short indices[9]{};
    TrianglesCommand::Triangles record;
    record.verts = verts;
    record.vertCount = 5;
    record.indices = indices;
    record.indexCount = 9;
    {
        // Starts as an owner on purpose: if it still counted as one after setTriangles, its
        // destructor would free the stack arrays.
        PolygonInfo info = owning(3, {0, 1, 2});
        info.setTriangles(record);
        EXPECT_EQ(info.getVertCount(), 5u);
        EXPECT_EQ(info.getTrianglesCount(), 3u);
        EXPECT_EQ(info.triangles.verts, verts);
    }  // destroying it frees nothing of the record (a sanitizer build would report a bad free)
    // 7 / 3 = 2, so the leftover index does not count as a triangle.
    record.indexCount = 7;
    PolygonInfo info;
    info.setTriangles(record);
    EXPECT_EQ(info.getTrianglesCount(), 2u);
}

TEST(PolygonInfo, ReleaseKeepsTheCountsAndAreaSkipsWhatIsMissing) {
    PolygonInfo info = owning(4, {0, 1, 2, 0, 2, 9});
    // Vertices (0,0), (1,1), (2,4): area ((1*4 - 2*1)) / 2 = 1; the second triangle names vertex 9.
    EXPECT_FLOAT_EQ(info.getArea(), 1.0f);
    info.releaseVertsAndIndices();
    EXPECT_EQ(info.triangles.verts, nullptr);
    EXPECT_EQ(info.triangles.indices, nullptr);
    // The vertex count stays at 4 while the pointers are null, so code that walks the mesh must
    // test the pointers, not the count.
    EXPECT_EQ(info.getVertCount(), 4u);
    EXPECT_EQ(info.getArea(), 0.0f);
}
