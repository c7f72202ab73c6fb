# cmake -DBUILD=<build folder> -DCLANG=<clang++> -DNINJA=<ninja> -DJOBS=<n> -P ClangSyntax.cmake
# Checks with clang's front end (-fsyntax-only: parsing and template
# instantiation, no code) the sources of the libraries, the fuzz targets and
# the benchmarks, each with its flags from the build folder's
# compile_commands.json: a source clang rejects fails the fuzz build, and a
# benchmark that no longer compiles goes unseen where the benchmarks are not
# built. A source is checked again when it or a header it includes changed
# (ninja, in <build folder>/clang-syntax).
if(NOT EXISTS "${CLANG}")
  message(FATAL_ERROR "No clang++ to check the sources with (Debian's clang package): '${CLANG}'")
endif()
file(READ "${BUILD}/compile_commands.json" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(folder "${BUILD}/clang-syntax")
string(REPLACE "$" "$$" clang "${CLANG}")
set(rules "rule syntax\n  command = cd $dir && ${clang} $flags -w -fsyntax-only -MD -MT $out -MF $out.d $in && touch $out\n")
string(APPEND rules "  depfile = $out.d\n  deps = gcc\n  description = clang -fsyntax-only $in\n")
set(checks 0)
foreach(index RANGE ${last})
  string(JSON entry GET "${commands}" ${index})
  string(JSON command GET "${entry}" command)
  string(JSON source GET "${entry}" file)
  string(JSON directory GET "${entry}" directory)
  string(REGEX MATCH " -o ([^ ]+) " object "${command}")
  set(object "${CMAKE_MATCH_1}")
  # The libraries, fuzz targets and benchmarks, without the precompiled headers' own compilations.
  if(NOT object MATCHES "^(src|fuzz|bench)/" OR command MATCHES " -x c\\+\\+-header " OR
     source MATCHES "/ostrel_precompiled_[^/]*$")
    continue()
  endif()
  # The compiler, the object and the source go; a header GCC precompiled is
  # included as text (the driver would take its .gch beside it for clang's own).
  string(FIND "${command}" " " compiler_end)
  string(SUBSTRING "${command}" ${compiler_end} -1 flags)
  string(REGEX REPLACE " -o [^ ]+ " " " flags "${flags}")
  string(REGEX REPLACE " -c [^ ]+$" "" flags "${flags}")
  string(REPLACE " -include " " -Xclang -include -Xclang " flags "${flags}")
  string(REPLACE "$" "$$" flags "${flags}")
  string(REPLACE ":" "$:" stamp "${folder}/${object}")
  string(REPLACE ":" "$:" input "${source}")
  string(APPEND rules "build ${stamp}: syntax ${input}\n  dir = ${directory}\n  flags = ${flags}\n")
  math(EXPR checks "${checks} + 1")
endforeach()
if(checks EQUAL 0)
  message(FATAL_ERROR "No sources to check in ${BUILD}/compile_commands.json")
endif()
file(MAKE_DIRECTORY "${folder}")
file(WRITE "${folder}/build.ninja" "${rules}")
execute_process(COMMAND "${NINJA}" -C "${folder}" -j ${JOBS} -k 0 --quiet RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "clang rejects the sources above")
endif()
message(STATUS "${checks} compilations pass clang's checks")
