#include "tern/tilemap/TMXObjectGroup.h"

namespace tern {

Value TMXObjectGroup::getProperty(const std::string& propertyName) const {
    auto it = _properties.find(propertyName);
    return it != _properties.end() ? it->second : Value();
}

ValueMap TMXObjectGroup::getObject(const std::string& objectName) const {
    for (const Value& object : _objects) {
        // Callers may have put anything into the list: only maps with a plain "name" can match.
        if (object.getType() != Value::Type::MAP) continue;
        const ValueMap& map = object.asValueMap();
        auto name = map.find("name");
        if (name == map.end() || name->second.getType() >= Value::Type::VECTOR) continue;
        if (name->second.asString() == objectName) return map;
    }
    return ValueMap();
}

}  // namespace tern
