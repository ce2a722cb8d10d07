# vnl_warnings(TARGET...): turns on the warnings this project is written to
# (errors with VNL_WARNINGS_AS_ERRORS, as the test command builds) for each
# target compiled here. Clang's -Wshadow-all is GCC's -Wshadow.
function(vnl_warnings)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
      $<IF:$<CXX_COMPILER_ID:Clang>,-Wshadow-all,-Wshadow>
      $<$<BOOL:${VNL_WARNINGS_AS_ERRORS}>:-Werror>)
  endforeach()
endfunction()
