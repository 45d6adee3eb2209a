#pragma once
// A process-wide registry from class names to creation functions, so that an object can be made
// from its class name alone. A class takes part through a static TInfo record, whose construction
// at program start registers it. Registration runs during single-threaded start-up; no lock.
#include <functional>
#include <string>
#include <unordered_map>

namespace tern {

class Ref;

class ObjectFactory {
public:
    using Instance = Ref* (*)();
    using InstanceFunc = std::function<Ref*()>;

    struct TInfo {
        // An empty record; does not register.
        TInfo() = default;
        // These two register the record with the shared factory.
        TInfo(const std::string& type, Instance ins);
        TInfo(const std::string& type, const InstanceFunc& func);
        TInfo(const TInfo& other) = default;
        TInfo& operator=(const TInfo& other) = default;
        // Does not unregister: the factory keeps its own copy.
        ~TInfo();

        std::string _class;
        Instance _fun = nullptr;
        InstanceFunc _func;
    };

    // Created on first use; null when that allocation fails.
    static ObjectFactory* getInstance();
    static void destroyInstance();

    // Keeps a copy under its class name; a name already registered keeps its first record.
    void registerType(const TInfo& t);
    // What the record registered under the name creates (the plain function first, then the
    // function object), or null for an unknown name or an empty record.
    Ref* createObject(const std::string& name);

    virtual ~ObjectFactory();

private:
    ObjectFactory() = default;

    static ObjectFactory* _sharedFactory;
    std::unordered_map<std::string, TInfo> _typeMap;
};

}  // namespace tern
