# Unity builds: a target's .cpp files are compiled a few at a time as one translation unit, so the
# headers they share are parsed, and the templates they share instantiated, once per batch instead
# of once per file; a cold build takes about half the processor time.
#
# The batch files include each source by its path below the checkout ("tern/base/Ref.cpp", found
# through -I<checkout>), never by an absolute path: they are then the same in every clone and the
# compiler cache serves a fresh clone in another folder (CMake's own UNITY_BUILD writes absolute paths).
#
# The files of a batch share one scope: two of them defining the same file-local name (in an
# anonymous namespace, static, or a namespace-scope const) clash. Such a file is named in the target's
# EXCLUDE list and compiled alone. -DTERN_UNITY_BUILD=OFF compiles every file alone.
option(TERN_UNITY_BUILD "Compile each target's sources in batches, one translation unit per batch" ON)

# tern_unity(<target> BATCH <n> [EXCLUDE <path below the checkout>...] [GROUP <path>...]):
# batches of n sources in source order; the GROUP files form one batch of their own (files that share
# heavy templates). A source with its own compile definitions or options stays alone.
function(tern_unity target)
  cmake_parse_arguments(ARG "" "BATCH" "EXCLUDE;GROUP" ${ARGN})
  if(NOT TERN_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(sourceDir ${target} SOURCE_DIR)
  get_target_property(binaryDir ${target} BINARY_DIR)

  # Batches of n in source order. A file compiled alone still takes its place in its batch, so that
  # adding a file to the EXCLUDE list changes one batch, not every batch after it.
  set(kept "")
  set(batches "")
  set(batch "")
  set(slots 0)
  set(grouped "")
  foreach(src ${sources})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${sourceDir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE inTree)
    if(NOT path MATCHES "\\.cpp$" OR NOT inTree)
      list(APPEND kept ${src})
      continue()
    endif()
    set(alone OFF)
    foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(alone ON)
      endif()
    endforeach()
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    if(relative IN_LIST ARG_GROUP)
      list(APPEND grouped ${relative})
      continue()
    endif()
    if(alone OR relative IN_LIST ARG_EXCLUDE)
      list(APPEND kept ${src})
    else()
      list(APPEND batch ${relative})
    endif()
    math(EXPR slots "${slots} + 1")
    if(slots EQUAL ARG_BATCH)
      string(JOIN "|" joined ${batch})
      list(APPEND batches "${joined}")
      set(batch "")
      set(slots 0)
    endif()
  endforeach()
  # The last, short batch, and the group as one batch whatever its size.
  foreach(rest batch grouped)
    if(NOT "${${rest}}" STREQUAL "")
      string(JOIN "|" joined ${${rest}})
      list(APPEND batches "${joined}")
    endif()
  endforeach()

  # A batch file keeps its number (its place in the target) and is rewritten only when its list changes.
  set(unitySources "")
  set(index -1)
  foreach(joined IN LISTS batches)
    math(EXPR index "${index} + 1")
    string(REPLACE "|" ";" batch "${joined}")
    list(LENGTH batch count)
    if(count EQUAL 0)
      continue()
    elseif(count EQUAL 1)
      list(APPEND kept ${PROJECT_SOURCE_DIR}/${batch})
      continue()
    endif()
    set(content "")
    foreach(relative ${batch})
      string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    set(file ${binaryDir}/unity/${target}_${index}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
    list(APPEND unitySources ${file})
  endforeach()

  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${unitySources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # Every source of a batch is an included file to the compiler, which then warns about each class
  # that derives from a type in an anonymous namespace as it would in a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
