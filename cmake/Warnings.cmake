# The stricter warnings. They are GCC's: the build and its -Werror are checked with GCC, and clang
# (the fuzz build) words some of them differently, so a clang build adds none of them.
set(TERN_STRICT_WARNINGS)
set(TERN_CONVERSION_WARNINGS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(TERN_STRICT_WARNINGS -Wnon-virtual-dtor -Wshadow -Wold-style-cast)
  set(TERN_CONVERSION_WARNINGS -Wconversion -Wsign-conversion)
endif()

# tern_strict_warnings(<target>...): all of them on each target's own sources (the libraries of the
# engine, the game and the platform side, and the program).
function(tern_strict_warnings)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${TERN_STRICT_WARNINGS} ${TERN_CONVERSION_WARNINGS})
  endforeach()
endfunction()

# tern_folder_warnings([NO_CONVERSION]): all of them on the targets that the calling folder and the
# folders below it define after the call (the tests, tools, benchmarks and fuzz targets);
# NO_CONVERSION leaves -Wconversion and -Wsign-conversion off.
function(tern_folder_warnings)
  cmake_parse_arguments(ARG "NO_CONVERSION" "" "" ${ARGN})
  add_compile_options(${TERN_STRICT_WARNINGS})
  if(NOT ARG_NO_CONVERSION)
    add_compile_options(${TERN_CONVERSION_WARNINGS})
  endif()
endfunction()

# tern_without_conversion_warnings(<target>... [SIGN_ONLY]): a target of such a folder leaves
# -Wconversion and -Wsign-conversion off again (SIGN_ONLY: -Wsign-conversion alone).
function(tern_without_conversion_warnings)
  cmake_parse_arguments(ARG "SIGN_ONLY" "" "" ${ARGN})
  if(NOT TERN_CONVERSION_WARNINGS)
    return()
  endif()
  set(options -Wno-sign-conversion)
  if(NOT ARG_SIGN_ONLY)
    list(APPEND options -Wno-conversion)
  endif()
  foreach(target ${ARG_UNPARSED_ARGUMENTS})
    target_compile_options(${target} PRIVATE ${options})
  endforeach()
endfunction()
