#pragma once
// One object group of a TMX map: its name, offset, properties and objects. The TMX reader fills it;
// the map record and then the tiled-map node keep the groups in file order. Main thread only.
#include <string>

#include "tern/base/Ref.h"
#include "tern/base/Value.h"
#include "tern/math/Vec2.h"

namespace tern {

class TMXObjectGroup : public Ref {
public:
    TMXObjectGroup() = default;
    ~TMXObjectGroup() override = default;

    const std::string& getGroupName() const { return _groupName; }
    void setGroupName(const std::string& groupName) { _groupName = groupName; }

    // The group element's x and y times the map's tile size, in pixels.
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }

    // A copy of the property, or a null Value when the group has none of that name.
    Value getProperty(const std::string& propertyName) const;
    ValueMap& getProperties() { return _properties; }
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    // A copy of the first object whose "name" is objectName, or an empty map.
    ValueMap getObject(const std::string& objectName) const;
    // The objects in file order, each a Value holding a ValueMap ("name", "type", "gid", "id", "x",
    // "y", "width", "height", the object's properties, and "points" or "polylinePoints").
    ValueVector& getObjects() { return _objects; }
    const ValueVector& getObjects() const { return _objects; }
    void setObjects(const ValueVector& objects) { _objects = objects; }

protected:
    std::string _groupName;
    Vec2 _positionOffset;
    ValueMap _properties;
    ValueVector _objects;
};

}  // namespace tern
