// Every public header of the tern engine. Regenerate with tools/update-umbrella.sh.
#pragma once
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Data.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/Map.h"
#include "tern/base/Ref.h"
#include "tern/base/Vector.h"
#include "tern/base/ternUtils.h"
#include "tern/math/GeometryLiterals.h"
#include "tern/math/Vec2.h"
#include "tern/math/ternGeometry.h"
