# The stricter warnings of the engine's, the game's and the platform side's own libraries and of the
# program (not the tests, tools, benchmarks and fuzz targets, which keep -Wall -Wextra). They are
# GCC's: the build and its -Werror are checked with GCC, and clang (the fuzz build) words some of them
# differently.
set(TERN_STRICT_WARNINGS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(TERN_STRICT_WARNINGS -Wnon-virtual-dtor -Wshadow -Wold-style-cast -Wconversion -Wsign-conversion)
endif()

# tern_strict_warnings(<target>...): the stricter warnings on each target's own sources.
function(tern_strict_warnings)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${TERN_STRICT_WARNINGS})
  endforeach()
endfunction()
