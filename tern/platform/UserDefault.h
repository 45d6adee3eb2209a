#pragma once
// tern::UserDefault, the engine's store of small settings: booleans, integers, floats, doubles,
// strings and byte buffers by key. They live in a property list of their own,
// $XDG_CONFIG_HOME/tern/UserDefault.plist (else ~/.config/...), read when the store is made and
// written atomically by flush (and by the store's end when something changed). A file that does not
// read as a property list is logged and taken as empty.
//
// The first store made where no such file exists yet takes over the settings of the older XML file,
// $XDG_CACHE_HOME/UserDefault.xml (else ~/.cache/...), writes them into its own file and removes the
// XML file: that migration runs once. Its values are text, which each getter reads as its kind.
//
// Main thread only.
#include <string>

#include "tern/base/Data.h"
#include "tern/base/Value.h"

namespace tern {

class UserDefault {
public:
    static UserDefault* getInstance();
    static UserDefault* sharedUserDefault() { return getInstance(); }
    // Writes what changed, then deletes the store; the next getInstance reads the file again.
    static void destroyInstance();
    static void purgeSharedUserDefault() { destroyInstance(); }

    // The value stored under the key read as the kind asked for, else the default. Text is read whole:
    // a number out of the kind's range, junk after a number, or a bool other than "true" or "false"
    // gives the default, as does a stored number the kind cannot hold.
    virtual bool getBoolForKey(const char* key, bool defaultValue = false);
    virtual int getIntegerForKey(const char* key, int defaultValue = 0);
    virtual float getFloatForKey(const char* key, float defaultValue = 0.0f);
    virtual double getDoubleForKey(const char* key, double defaultValue = 0.0);
    virtual std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    virtual Data getDataForKey(const char* key, const Data& defaultValue = Data::Null);

    // Kept in memory until flush. A null key is a programming error.
    virtual void setBoolForKey(const char* key, bool value);
    virtual void setIntegerForKey(const char* key, int value);
    virtual void setFloatForKey(const char* key, float value);
    virtual void setDoubleForKey(const char* key, double value);
    virtual void setStringForKey(const char* key, const std::string& value);
    virtual void setDataForKey(const char* key, const Data& value);

    // Writes the store's file atomically; false (and a log line) when it could not be written.
    virtual bool flush();
    // Removes the key and flushes; a null key logs "the key is invalid" and removes nothing.
    virtual void deleteValueForKey(const char* key);

    virtual ~UserDefault();

    // The older XML file.
    static bool isXMLFileExist();
    static const std::string& getXMLFilePath();
    // Nothing is ever written to the XML file: false.
    static bool createXMLFile() { return false; }
    // Sets the XML file's path the first time only.
    static void initXMLFilePath();
    // The store's own file.
    static std::string getStoreFilePath();

protected:
    UserDefault();

private:
    void load();
    // Takes the XML file's settings, once, when the store has no file yet.
    void migrateXMLFile();
    // The scalar stored under the key, or null.
    const Value* scalar(const char* key) const;
    void set(const char* key, Value value);

    ValueMap _values;
    bool _dirty = false;

    static UserDefault* _userDefault;
    static std::string _filePath;
    static bool _isFilePathInitialized;
};

}  // namespace tern
