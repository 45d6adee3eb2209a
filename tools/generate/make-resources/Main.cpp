// Writes the project's generated resources: placeholder pictures, sheets, maps, sounds and lists that
// carry every name, frame and property the code reads, so that the program runs without the real art.
//
//   tern-make-resources OUTPUT_FOLDER      (the committed copy lives in resources/)
//   tern-make-resources --levels FOLDER    prints how loud each sound row plays in the mix
//
// The output is deterministic: tools/checks/check-resources.sh regenerates it and compares.
#include <cstdio>
#include <string>

#include "Output.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--levels") {
        std::string root = argv[2];
        if (root.back() != '/') root += '/';
        return resources::printLevels(root);
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: tern-make-resources OUTPUT_FOLDER\n");
        return 2;
    }
    resources::Output out;
    out.root = argv[1];
    if (out.root.back() != '/') out.root += '/';
    out.common = out.root + "common/";
    out.gui = out.root + "ipadhd/";
    if (!resources::createFolder(out.common) || !resources::createFolder(out.gui)) return 1;

    resources::writeDemo(out);
    resources::writeCharacters(out);
    resources::writeWorld(out);
    resources::writeMaps(out);
    resources::writeMenus(out);
    resources::writeSounds(out);
    resources::writeLists(out);
    if (!out.manifest.write(out.root + "manifest.txt")) out.fail("could not write manifest.txt");
    return out.ok ? 0 : 1;
}
