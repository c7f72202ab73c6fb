# cmake -DREADME=<file> -DTARGETS=<name>=<corpus>;... -P ReadmeTable.cmake
# Fails unless the README's fuzzing table has a row for every fuzz target
# naming its corpus folder.
file(READ "${README}" readme)
set(missing "")
foreach(entry IN LISTS TARGETS)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 corpus)
  string(FIND "${readme}" "| `${name}` | `${corpus}` |" at)
  if(at EQUAL -1)
    list(APPEND missing "${name} (${corpus})")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "the README's fuzzing table has no row for: ${missing}")
endif()
