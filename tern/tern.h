// Every public header of the tern engine. Regenerate with tools/update-umbrella.sh.
#pragma once
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Data.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/Ref.h"
#include "tern/base/ternUtils.h"
#include "tern/math/Mat4.h"
#include "tern/math/MathUtil.h"
#include "tern/math/Quaternion.h"
#include "tern/math/Vec3.h"
#include "tern/math/Vec4.h"
