#pragma once
// The registry of linked programs by key. On first use it builds the 30 built-in programs (keys are the
// GLProgram::SHADER_NAME_... and SHADER_3D_... constants), so it must first be reached with the window's
// context current. Programs built from shader files are filed under keys of their own.
// Main thread only.
#include <string>
#include <unordered_map>

#include "tern/base/Ref.h"

namespace tern {

class GLProgram;

class GLProgramCache : public Ref {
public:
    // The cache, built with the built-in programs on first use; null only if that fails.
    static GLProgramCache* getInstance();
    // Releases the cache and its references on the programs; a later getInstance builds a new one.
    static void destroyInstance();
    static GLProgramCache* sharedShaderCache() { return getInstance(); }
    static void purgeSharedShaderCache() { destroyInstance(); }

    // Builds and files the built-in programs; one that does not compile or link is logged and left out.
    void loadDefaultGLPrograms();
    // (Re)builds the program by the recipe of built-in kind 0..29; false (with a log line) when the kind is
    // unknown or the program does not compile or link.
    bool loadDefaultGLProgram(GLProgram* program, int type);
    // Rebuilds the built-in programs in place (same objects) after a context loss.
    void reloadDefaultGLPrograms();
    // Rebuilds the five lit programs in place with the current light counts.
    void reloadDefaultGLProgramsRelativeToLights();

    // The program filed under the key, or null. Not retained for the caller.
    GLProgram* getGLProgram(const std::string& key);
    // Files the program (retained; may be null) under the key, releasing what was there.
    void addGLProgram(GLProgram* program, const std::string& key);
    size_t getProgramCount() const { return _programs.size(); }

    // The light-count defines put in front of the lit programs' texts.
    std::string getShaderMacrosForLight() const;

    GLProgramCache();
    ~GLProgramCache() override;
    bool init();

private:
    void reloadKind(int type);

    std::unordered_map<std::string, GLProgram*> _programs;  // each value holds one reference (or is null)
};

}  // namespace tern
