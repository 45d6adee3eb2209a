/*
 * Maps class names to creation functions in one shared factory, which is built on first use.
 * Constructing a named TInfo registers a copy of it, and createObject later looks that copy up and
 * calls its function.
 */
#include "tern/base/ObjectFactory.h"

#include <new>

namespace tern {

// Null by constant initialization, before any static TInfo constructor runs, so records in other
// source files can register in any order.
ObjectFactory* ObjectFactory::_sharedFactory = nullptr;

ObjectFactory::TInfo::TInfo(const std::string& type, Instance ins) : _class(type), _fun(ins) {
    if (ObjectFactory* factory = ObjectFactory::getInstance()) factory->registerType(*this);
}

ObjectFactory::TInfo::TInfo(const std::string& type, const InstanceFunc& func) : _class(type), _func(func) {
    if (ObjectFactory* factory = ObjectFactory::getInstance()) factory->registerType(*this);
}

ObjectFactory::TInfo::~TInfo() {
    _class.clear();
    _fun = nullptr;
    _func = nullptr;
}

ObjectFactory* ObjectFactory::getInstance() {
    if (!_sharedFactory) _sharedFactory = new ObjectFactory();
    return _sharedFactory;
}

// All registrations go with the factory. A later getInstance starts with an empty one, and static
// records already constructed do not register again.
void ObjectFactory::destroyInstance() {
    delete _sharedFactory;
    _sharedFactory = nullptr;
}

ObjectFactory::~ObjectFactory() = default;

void ObjectFactory::registerType(const TInfo& t) { _typeMap.emplace(t._class, t); }

Ref* ObjectFactory::createObject(const std::string& name) {
    // A plain lookup: recording a miss would leave an empty record that blocks a later registration.
    auto it = _typeMap.find(name);
    if (it == _typeMap.end()) return nullptr;
    TInfo info = it->second;  // a creation function may register further types
    if (info._fun) return info._fun();
    if (info._func) return info._func();
    return nullptr;
}

}  // namespace tern
