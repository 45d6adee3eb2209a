#pragma once
// Flags a target's libFuzzer run starts with unless its command line says otherwise: libFuzzer reads
// its flags after LLVMFuzzerInitialize, and of a flag given twice the later wins. The replay build
// (which reads its arguments as files) takes none.
#include <initializer_list>
#include <vector>

inline void addDefaultFuzzFlags([[maybe_unused]] int* argc, [[maybe_unused]] char*** argv,
                                [[maybe_unused]] std::initializer_list<const char*> flags) {
#ifdef TERN_LIBFUZZER
    static std::vector<char*> args;
    args.assign(*argv, *argv + 1);
    for (const char* flag : flags) args.push_back(const_cast<char*>(flag));
    args.insert(args.end(), *argv + 1, *argv + *argc);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
#endif
}
