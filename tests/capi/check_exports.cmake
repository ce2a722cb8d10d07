# Fails unless the C interface's names agree everywhere: the committed list
# (capi/exports.txt), the functions vnl.h declares, the version script, the
# .def file and the C names the built library exports. A name added or lost
# in any of them fails. Usage: cmake -DSOURCE=<project> -DLIBRARY=<library>
# (-DNM=... for an ELF library, -DOBJDUMP=... for a DLL) -P this
function(names_in text pattern out)
  string(REGEX MATCHALL "${pattern}" found "${text}")
  set(names)
  foreach(item ${found})
    string(REGEX MATCH "vnl_[a-z0-9_]+" name "${item}")
    list(APPEND names ${name})
  endforeach()
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

function(compare what names expected)
  if(NOT "${names}" STREQUAL "${expected}")
    set(added ${names})
    list(REMOVE_ITEM added ${expected})
    set(lost ${expected})
    if(names)
      list(REMOVE_ITEM lost ${names})
    endif()
    message(FATAL_ERROR "${what} differs from capi/exports.txt: not in the list: ${added}; missing: ${lost}")
  endif()
endfunction()

file(STRINGS ${SOURCE}/capi/exports.txt listed REGEX "^vnl_")
list(SORT listed)
list(LENGTH listed count)
if(count EQUAL 0)
  message(FATAL_ERROR "capi/exports.txt lists no name")
endif()

file(READ ${SOURCE}/include/VarnelSpace/vnl.h header)
# vnl.h includes the portable layer's calls from a header of their own.
file(READ ${SOURCE}/include/VarnelSpace/vnl_portable.h portable_header)
string(APPEND header "${portable_header}")
names_in("${header}" "VNL_C_API[^(;]*[ *]vnl_[a-z0-9_]+\\(" declared)
compare("vnl.h" "${declared}" "${listed}")

file(READ ${SOURCE}/capi/VNLService.map map)
string(REGEX REPLACE "/\\*.*\\*/" "" map "${map}")
string(REGEX MATCH "global:[^}]*local:" map_global "${map}")
names_in("${map_global}" "vnl_[a-z0-9_]+;" mapped)
compare("capi/VNLService.map" "${mapped}" "${listed}")

file(READ ${SOURCE}/capi/VNLService.def def)
string(REGEX REPLACE ";[^\n]*" "" def "${def}")
names_in("${def}" "\n[ \t]*vnl_[a-z0-9_]+" defined)
compare("capi/VNLService.def" "${defined}" "${listed}")

if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  # The export table's name lines: "[ordinal] name". Brackets would join
  # CMake list items, so they go first.
  string(REGEX REPLACE "[][]" " " symbols "${symbols}")
  names_in("${symbols}" "[0-9][ \t]+vnl_[a-z0-9_]+\n" exported)
else()
  execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  names_in("${symbols}" " [A-Za-z] vnl_[a-z0-9_]+\n" exported)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${LIBRARY}")
endif()
compare("the library's exports" "${exported}" "${listed}")
message(STATUS "${count} C names, the same in the list, vnl.h, the version script, the .def file and the library")
