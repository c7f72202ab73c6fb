# Helpers shared by every folder: one static library per source folder and one
# test executable per test folder. Sources are picked up by glob so that adding
# a file needs no edit here.

option(OSTREL_UNITY_BUILD "Compile the sources of each library and test program in batches" ON)
# A debug build spends most of a batch generating the inline code its sources
# use, once per batch: batches of 24 take a quarter less than batches of 12.
set(OSTREL_UNITY_BATCH_SIZE 24 CACHE STRING "Sources per batch of a unity build")
# Test files are small and instantiate much the same inline code: larger
# batches take a quarter less.
set(OSTREL_TEST_UNITY_BATCH_SIZE 24 CACHE STRING "Sources per batch of a test program's unity build")

# Standard headers most sources include, precompiled in every target.
set(OSTREL_PRECOMPILED_STD <algorithm> <atomic> <functional> <map> <memory> <mutex> <optional>
                           <string> <string_view> <vector>)
# And GoogleTest's, precompiled besides them in the test programs.
set(OSTREL_PRECOMPILED_GTEST <gmock/gmock.h> <gtest/gtest.h>)

# With GCC the targets that precompile the same headers share one precompiled
# header (ostrel_precompile); GCC takes it only when both compile
# position-independent, as Qt's code asks anyway.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(OSTREL_SHARE_PRECOMPILED ON)
  add_compile_options(-fPIC)
else()
  set(OSTREL_SHARE_PRECOMPILED OFF)
endif()

# ostrel_precompile(<target> <headers...> [FOR <libraries...>] [OPTIONS <options...>])
# Precompiles the headers for Target. With GCC (OSTREL_SHARE_PRECOMPILED) the
# targets that precompile the same headers share one precompiled header. GCC
# takes it only where each macro defined when making it is defined alike, so
# a target of its own makes it, with nothing defined but what the given
# libraries ask for (the headers' own, which every sharing target links).
# OPTIONS are the compile options Target adds to everyone's: the header is
# made with them too, since GCC refuses one made with other sanitizers.
function(ostrel_precompile target)
  cmake_parse_arguments(ARG "" "" "FOR;OPTIONS" ${ARGN})
  set(headers ${ARG_UNPARSED_ARGUMENTS})
  if(NOT OSTREL_SHARE_PRECOMPILED)
    target_precompile_headers(${target} PRIVATE ${headers})
    return()
  endif()
  string(MD5 key "${headers}${ARG_OPTIONS}")
  set(owner ostrel_precompiled_${key})
  if(NOT TARGET ${owner})
    set(source ${PROJECT_BINARY_DIR}/${owner}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Makes the precompiled header the targets with the same headers share.\n")
    add_library(${owner} OBJECT ${source})
    target_link_libraries(${owner} PRIVATE ${ARG_FOR})
    target_compile_options(${owner} PRIVATE ${ARG_OPTIONS})
    target_precompile_headers(${owner} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# ostrel_compile_fast(<target> [BATCH <size>] [PRECOMPILE <headers...>] [FOR <libraries...>]
#                     [OPTIONS <options...>])
# Compiles Target the way that keeps a cold build short: its sources in batches
# of BATCH (default OSTREL_UNITY_BATCH_SIZE) files (headers and inline code are compiled once
# per batch, not once per file), and the standard headers above together with
# the given heavy ones precompiled: shared (ostrel_precompile) when FOR names
# the libraries the heavy ones come with, or there are none. OPTIONS are added
# to Target's compile options. A source whose file-local names clash with
# another's keeps out of the batches with the source property
# SKIP_UNITY_BUILD_INCLUSION.
function(ostrel_compile_fast target)
  cmake_parse_arguments(ARG "" "BATCH" "PRECOMPILE;FOR;OPTIONS" ${ARGN})
  if(NOT ARG_BATCH)
    set(ARG_BATCH ${OSTREL_UNITY_BATCH_SIZE})
  endif()
  if(OSTREL_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ARG_BATCH})
  endif()
  target_compile_options(${target} PRIVATE ${ARG_OPTIONS})
  if(ARG_PRECOMPILE AND NOT ARG_FOR)
    target_precompile_headers(${target} PRIVATE ${OSTREL_PRECOMPILED_STD} ${ARG_PRECOMPILE})
  else()
    ostrel_precompile(${target} ${OSTREL_PRECOMPILED_STD} ${ARG_PRECOMPILE} FOR ${ARG_FOR} OPTIONS ${ARG_OPTIONS})
  endif()
endfunction()

# ostrel_precompile_programs()
# The programs defined in the current folder (tools, demonstrations,
# benchmarks, the fuzz replay) share the libraries' precompiled standard
# headers, when precompiled headers are shared.
function(ostrel_precompile_programs)
  if(NOT OSTREL_SHARE_PRECOMPILED)
    return()
  endif()
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      ostrel_precompile(${target} ${OSTREL_PRECOMPILED_STD})
    endif()
  endforeach()
endfunction()

# ostrel_extra_programs([EXCEPT <targets...>])
# The programs defined in the current folder, except the given ones, are built
# by default only with OSTREL_BUILD_EXTRAS; otherwise when a target needs them
# or when named (cmake --build <dir> --target <name>). A program a test starts
# without depending on it goes in EXCEPT.
function(ostrel_extra_programs)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  if(OSTREL_BUILD_EXTRAS)
    return()
  endif()
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT target IN_LIST ARG_EXCEPT)
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endforeach()
endfunction()

# ostrel_pack_relocations(<target>)
# The program's relative relocations are packed where the linker can
# (OSTREL_HAVE_PACKED_RELOCATIONS); the sanitizer builds' programs are not
# position independent and have none.
function(ostrel_pack_relocations target)
  if(OSTREL_HAVE_PACKED_RELOCATIONS AND NOT OSTREL_SANITIZE)
    target_link_options(${target} PRIVATE -fuse-ld=bfd -Wl,-z,pack-relative-relocs)
  endif()
endfunction()

# ostrel_add_library(<target> DEPENDS <targets...> [EXCLUDE <subfolders...>]
#                    [PRECOMPILE <headers...>])
# Builds every source below the current folder, except the excluded
# subfolders (targets of their own), into one static library, with the heavy
# third-party headers its sources include precompiled (ostrel_compile_fast).
function(ostrel_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE;PRECOMPILE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(folder ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  ostrel_compile_fast(${target} PRECOMPILE ${ARG_PRECOMPILE})
endfunction()

# ostrel_forbid_includes(<target> <path-prefix> [FROM <folder>])
# Fails the build of <target> while one of its sources includes a header under
# <path-prefix> (such as "platform/win/controls/", a path below src): a layer
# that must not know the layers above it. A relative include counts as the
# header it reaches. With FROM only the sources under <folder> of the current
# source folder are checked: a room of a library that must not know the rooms
# above it. Checked again whenever one of those sources changes.
function(ostrel_forbid_includes target prefix)
  cmake_parse_arguments(ARG "" "FROM" "" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  string(MAKE_C_IDENTIFIER "${prefix}" name)
  if(ARG_FROM)
    list(FILTER sources INCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FROM}/")
    string(MAKE_C_IDENTIFIER "${ARG_FROM}" from)
    string(PREPEND name "${from}_")
  endif()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}_sources.txt)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}_forbidden.stamp)
  string(REPLACE ";" "\n" lines "${sources}")
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${lines}\n" @ONLY)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCES=${list_file} -DROOT=${PROJECT_SOURCE_DIR}/src -DPREFIX=${prefix}
            -DTARGET=${target} -P ${PROJECT_SOURCE_DIR}/cmake/ForbidIncludes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/ForbidIncludes.cmake
    COMMENT "Checking that ${target} ${ARG_FROM} includes nothing under ${prefix}"
    VERBATIM)
  add_custom_target(${target}_${name}_forbidden DEPENDS ${stamp})
  add_dependencies(${target} ${target}_${name}_forbidden)
endfunction()

# ostrel_add_tests(<target> DEPENDS <targets...> [EXCLUDE <subfolders...>] [SHARDS <n>]
#                  [COST <seconds>] [XVFB])
# Builds every *.cpp below the current test folder, except the excluded
# subfolders (programs of their own), into one GoogleTest program with its
# version information (GoogleTest's headers precompiled, ostrel_compile_fast)
# and registers it with CTest (see ostrel_register_tests).
# Tests run with their own data folder and Qt's offscreen platform; with XVFB
# on a real X server instead (see ostrel_register_xvfb_tests). SERIAL names a
# GoogleTest filter of tests that measure real time against a real device:
# they run apart, in an entry of their own that CTest runs with nothing
# beside it, so a loaded machine does not make them miss.
function(ostrel_add_tests target)
  cmake_parse_arguments(ARG "XVFB" "SHARDS;COST;SERIAL" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(folder ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} ostrel_test_main GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE OSTREL_PRODUCT_NAME="${OSTREL_PRODUCT_NAME}"
                                               OSTREL_COMPANY_NAME="${OSTREL_COMPANY_NAME}")
  ostrel_compile_fast(${target} BATCH ${OSTREL_TEST_UNITY_BATCH_SIZE} PRECOMPILE ${OSTREL_PRECOMPILED_GTEST}
                      FOR GTest::gtest GTest::gmock OPTIONS ${OSTREL_TEST_COMPILE_OPTIONS})
  # A test's class derives from its file-local fixture, which GCC flags once the
  # file is compiled in a batch rather than on its own.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  ostrel_add_version_info(${target})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  if(ARG_XVFB)
    ostrel_register_xvfb_tests(${target} ${ARG_COST})
  else()
    ostrel_register_tests(${target} ${ARG_SHARDS} ${ARG_COST} "${ARG_SERIAL}")
  endif()
endfunction()

# ostrel_register_tests(<target> <shards> <cost> <serial>)
# A test program runs whole in one process, its tests in a random order
# (GoogleTest prints the seed, "Randomizing tests' orders with a seed of N",
# which --gtest_random_seed=N replays), split into <shards> parts
# (GoogleTest's sharding) that run side by side when the program is long.
# <cost> is about the seconds a whole run takes: CTest starts the costly
# entries first, also on a fresh build that has no timings of its own. The
# tests <serial> filters out run in an entry "<target>.serial" alone.
function(ostrel_register_tests target shards cost serial)
  set(environment "QT_QPA_PLATFORM=offscreen;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  math(EXPR part_cost "${cost} / ${shards}")
  set(filter)
  if(serial)
    set(filter "--gtest_filter=-${serial}")
    add_test(NAME ${target}.serial COMMAND ${target} --gtest_shuffle "--gtest_filter=${serial}")
    # The highest cost puts it first, before there is anything to wait for.
    set_tests_properties(${target}.serial PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600 RUN_SERIAL TRUE
                         COST 100000 LABELS serial)
  endif()
  if(shards EQUAL 1)
    add_test(NAME ${target} COMMAND ${target} --gtest_shuffle ${filter})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 1200 COST ${cost})
  else()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${target}.${index} COMMAND ${target} --gtest_shuffle ${filter})
      set_tests_properties(${target}.${index} PROPERTIES TIMEOUT 1200 COST ${part_cost}
                           ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    endforeach()
  endif()
endfunction()

# ostrel_register_xvfb_tests(<target> <cost>)
# A test program that talks to other programs through the X server (Qt's xcb
# platform) runs whole and shuffled on a fresh Xvfb server of its own,
# labelled "xvfb" (<cost> as above).
function(ostrel_register_xvfb_tests target cost)
  set(environment "QT_QPA_PLATFORM=xcb;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  set(server xvfb-run -a -s "-screen 0 1024x640x24")
  add_test(NAME ${target} COMMAND ${server} $<TARGET_FILE:${target}> --gtest_shuffle)
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600 LABELS xvfb COST ${cost})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)
