#pragma once
// A visitor over the deprecated value objects: each object's acceptVisitor calls the operation for
// its own kind. The engine ships no visitor; tools that walk these objects implement one.
namespace tern {

class __String;
class __Integer;
class __Array;

class DataVisitor {
public:
    virtual ~DataVisitor() = default;

    virtual void visit(const __String* value) = 0;
    virtual void visit(const __Integer* value) = 0;
    virtual void visit(const __Array* value) = 0;
};

}  // namespace tern
