#pragma once
// The math types in one include: vectors, matrices, quaternions, sizes, rectangles, affine transforms
// and the kernels beneath them. Value types and pure functions, usable from any thread.
#include "tern/math/AffineTransform.h"
#include "tern/math/Mat4.h"
#include "tern/math/MathUtil.h"
#include "tern/math/Quaternion.h"
#include "tern/math/Vec2.h"
#include "tern/math/Vec3.h"
#include "tern/math/Vec4.h"
#include "tern/math/ternGeometry.h"
