// Every public header of the tern engine. Regenerate with tools/update-umbrella.sh.
#pragma once
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Data.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/ObjectFactory.h"
#include "tern/base/Random.h"
#include "tern/base/Ref.h"
#include "tern/base/Value.h"
#include "tern/base/base64.h"
#include "tern/base/ternTypes.h"
#include "tern/base/ternUtils.h"
#include "tern/base/tnArray.h"
