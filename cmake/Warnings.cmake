# The stricter warnings of the engine's, the game's and the platform side's own libraries (not the
# tests, tools, benchmarks and fuzz targets, which keep -Wall -Wextra). They are GCC's: the build
# and its -Werror are checked with GCC, and clang (the fuzz build) words some of them differently.
set(TERN_STRICT_WARNINGS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(TERN_STRICT_WARNINGS -Wnon-virtual-dtor -Wshadow -Wold-style-cast -Wconversion)
endif()

# tern_strict_warnings(<target>... [SIGN_CONVERSION]): the stricter warnings on each target's own
# sources; SIGN_CONVERSION adds -Wsign-conversion (the game and the platform side: the engine indexes
# its std::vectors with ints in too many places for the casts to be worth their noise).
function(tern_strict_warnings)
  cmake_parse_arguments(ARG "SIGN_CONVERSION" "" "" ${ARGN})
  set(options ${TERN_STRICT_WARNINGS})
  if(ARG_SIGN_CONVERSION AND options)
    list(APPEND options -Wsign-conversion)
  endif()
  foreach(target ${ARG_UNPARSED_ARGUMENTS})
    target_compile_options(${target} PRIVATE ${options})
  endforeach()
endfunction()
