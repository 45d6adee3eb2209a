// Every public header of the tern engine. Regenerate with tools/update-umbrella.sh.
#pragma once
#include "tern/base/AutoreleasePool.h"
#include "tern/base/ConvertUTF.h"
#include "tern/base/Data.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/Ref.h"
#include "tern/base/StringUTF8.h"
#include "tern/base/UTF8.h"
#include "tern/base/ternUtils.h"
#include "tern/platform/ZipUtils.h"
