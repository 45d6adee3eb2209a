#pragma once
// A visitor that notes which operation ran and with which object.
#include "tern/deprecated/DataVisitor.h"

namespace tern::test {

struct RecordingVisitor : DataVisitor {
    void visit(const __String* value) override { seen = value, kind = "string"; }
    void visit(const __Integer* value) override { seen = value, kind = "integer"; }
    void visit(const __Array* value) override { seen = value, kind = "array"; }

    const void* seen = nullptr;
    const char* kind = "";
};

}  // namespace tern::test
