// Every public header of the tern engine. Regenerate with tools/update-umbrella.sh.
#pragma once
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Data.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/Ref.h"
#include "tern/base/Value.h"
#include "tern/base/ternUtils.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Plist.h"
#include "tern/platform/SAXParser.h"
