#pragma once
// Four-by-four single-precision matrix acting on column vectors (a point p becomes M x p).
//
// Stored column-major: element (row r, column c) is m[4*c + r]; m[12..14] is the translation. The
// storage doubles as four aligned 128-bit columns for the kernels in MathUtil.h, hence the alignment.
// Composing members (rotate, scale, translate, multiply) multiply on the right: translate(t) gives M x T.
// Angles are in radians, except the field of view of createPerspective (degrees). Operations with a
// dst pointer require it and allow it to be this matrix or an operand. Value type; any thread.
#include "tern/math/Vec3.h"
#include "tern/math/Vec4.h"

namespace tern {

class Quaternion;

class alignas(16) Mat4 {
public:
    float m[16];

    // The identity.
    constexpr Mat4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    // Elements given row by row (the first four floats are row 0), stored column-major.
    constexpr Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
                   float m32, float m33, float m34, float m41, float m42, float m43, float m44)
        : m{m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44} {}
    // Copies 16 floats in storage (column-major) order; the array must be given.
    explicit Mat4(const float* mat);
    constexpr Mat4(const Mat4& copy) = default;
    constexpr Mat4& operator=(const Mat4& copy) = default;

    // View matrix of an eye looking at target: the eye looks along -z.
    static void createLookAt(const Vec3& eyePosition, const Vec3& targetPosition, const Vec3& up, Mat4* dst);
    static void createLookAt(float eyePositionX, float eyePositionY, float eyePositionZ, float targetPositionX,
                             float targetPositionY, float targetPositionZ, float upX, float upY, float upZ, Mat4* dst);
    // Perspective projection, fieldOfView in degrees. A field of view whose tangent is undefined (0, 180
    // degrees ...) logs and leaves dst untouched.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane, Mat4* dst);
    static void createOrthographic(float width, float height, float zNearPlane, float zFarPlane, Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                            float zFarPlane, Mat4* dst);
    // World matrix of an object turned to face the camera.
    static void createBillboard(const Vec3& objectPosition, const Vec3& cameraPosition, const Vec3& cameraUpVector,
                                Mat4* dst);
    static void createBillboard(const Vec3& objectPosition, const Vec3& cameraPosition, const Vec3& cameraUpVector,
                                const Vec3& cameraForwardVector, Mat4* dst);
    static void createScale(const Vec3& scale, Mat4* dst);
    static void createScale(float xScale, float yScale, float zScale, Mat4* dst);
    // Rotation by q, which is not normalised first.
    static void createRotation(const Quaternion& quat, Mat4* dst);
    // Counter-clockwise looking down the axis towards the origin; the axis is normalised.
    static void createRotation(const Vec3& axis, float angle, Mat4* dst);
    static void createRotationX(float angle, Mat4* dst);
    static void createRotationY(float angle, Mat4* dst);
    static void createRotationZ(float angle, Mat4* dst);
    static void createTranslation(const Vec3& translation, Mat4* dst);
    static void createTranslation(float xTranslation, float yTranslation, float zTranslation, Mat4* dst);

    void add(float scalar);
    void add(float scalar, Mat4* dst) const;
    void add(const Mat4& mat);
    static void add(const Mat4& m1, const Mat4& m2, Mat4* dst);
    void subtract(const Mat4& mat);
    static void subtract(const Mat4& m1, const Mat4& m2, Mat4* dst);
    void multiply(float scalar);
    void multiply(float scalar, Mat4* dst) const;
    static void multiply(const Mat4& mat, float scalar, Mat4* dst);
    // this = this x mat.
    void multiply(const Mat4& mat);
    // dst = m1 x m2 (m2 applies first).
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);
    // 0 - e for every element, so a zero stays +0.
    void negate();
    Mat4 getNegated() const;
    void transpose();
    Mat4 getTransposed() const;

    void rotate(const Quaternion& q);
    void rotate(const Quaternion& q, Mat4* dst) const;
    void rotate(const Vec3& axis, float angle);
    void rotate(const Vec3& axis, float angle, Mat4* dst) const;
    void rotateX(float angle);
    void rotateX(float angle, Mat4* dst) const;
    void rotateY(float angle);
    void rotateY(float angle, Mat4* dst) const;
    void rotateZ(float angle);
    void rotateZ(float angle, Mat4* dst) const;
    void scale(float value);
    void scale(float value, Mat4* dst) const;
    void scale(float xScale, float yScale, float zScale);
    void scale(float xScale, float yScale, float zScale, Mat4* dst) const;
    void scale(const Vec3& s);
    void scale(const Vec3& s, Mat4* dst) const;
    void translate(float x, float y, float z);
    void translate(float x, float y, float z, Mat4* dst) const;
    void translate(const Vec3& t);
    void translate(const Vec3& t, Mat4* dst) const;

    // False, leaving the matrix unchanged, when |determinant| <= 2e-37.
    bool inverse();
    // The inverse, or an unchanged copy of a singular matrix.
    Mat4 getInversed() const;

    // The first three components of M x (p, 1); no division by w.
    void transformPoint(Vec3* point) const;
    void transformPoint(const Vec3& point, Vec3* dst) const;
    // The first three components of M x (v, 0): no translation.
    void transformVector(Vec3* vector) const;
    void transformVector(const Vec3& vector, Vec3* dst) const;
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    // M x v, all four components.
    void transformVector(Vec4* vector) const;
    void transformVector(const Vec4& vector, Vec4* dst) const;

    float determinant() const;
    // Splits translation x rotation x scale; any output may be null. False (rotation left unwritten)
    // when an axis is shorter than 2e-37.
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    void getScale(Vec3* scale) const;
    bool getRotation(Quaternion* rotation) const;
    void getTranslation(Vec3* translation) const;
    // Columns of the rotation part, not normalised.
    void getUpVector(Vec3* dst) const;
    void getDownVector(Vec3* dst) const;
    void getLeftVector(Vec3* dst) const;
    void getRightVector(Vec3* dst) const;
    void getForwardVector(Vec3* dst) const;
    void getBackVector(Vec3* dst) const;
    // True when the elements equal IDENTITY bit for bit (-0 differs from +0).
    bool isIdentity() const;

    void set(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
             float m32, float m33, float m34, float m41, float m42, float m43, float m44);
    void set(const float* mat);
    void set(const Mat4& mat) { *this = mat; }
    void setIdentity() { *this = IDENTITY; }
    void setZero();

    Mat4 operator*(const Mat4& mat) const;
    Mat4& operator*=(const Mat4& mat);

    static const Mat4 IDENTITY;
    static const Mat4 ZERO;
};

static_assert(sizeof(Mat4) == 64 && alignof(Mat4) == 16, "the kernels read a Mat4 as four aligned columns");

}  // namespace tern
