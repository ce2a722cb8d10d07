# Fails when the shared library exports any symbol that names an
# Easylogging++ type or function. Usage: cmake -DNM=... -DLIBRARY=... -P this
# for an ELF library, cmake -DOBJDUMP=... -DCXXFILT=... -DLIBRARY=... -P this
# for a DLL (its export table, demangled).
if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} COMMAND ${CXXFILT}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
else()
  execute_process(COMMAND ${NM} -D -C --defined-only ${LIBRARY}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]*[^A-Za-z0-9_\n]el::[^\n]*" exported "${symbols}")
if(exported)
  list(LENGTH exported count)
  list(GET exported 0 first)
  message(FATAL_ERROR "${count} Easylogging++ symbols exported, e.g.\n${first}")
endif()
message(STATUS "no Easylogging++ symbol exported")
