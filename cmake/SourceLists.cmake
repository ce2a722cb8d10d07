# vnl_require_listed(PATTERNS glob... LISTED file...): fails the configuration
# when a file that matches a pattern (relative to the current folder) is in
# none of the lists, so that a new file cannot be left out of the build, or a
# new test out of the test run, unnoticed.
function(vnl_require_listed)
  cmake_parse_arguments(arg "" "" "PATTERNS;LISTED" ${ARGN})
  file(GLOB unlisted RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${arg_PATTERNS})
  if(arg_LISTED)
    list(REMOVE_ITEM unlisted ${arg_LISTED})
  endif()
  if(unlisted)
    list(JOIN unlisted "\n  " names)
    message(FATAL_ERROR "in no source list of ${CMAKE_CURRENT_LIST_FILE}:\n  ${names}")
  endif()
endfunction()
