# Warning flags for our own code only (third-party headers come in as system includes).
function(ztr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(ZTR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Sources of a folder, listed by glob so that helpers adding a file pair need no list edits.
function(ztr_glob_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Our targets build as unity builds (many sources per translation unit): the
# headers dominate compile time, and this cuts it about threefold.
# ZTR_UNITY=OFF builds file by file (handy when chasing a compile error).
function(ztr_unity target)
  if(ZTR_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
    # An included .cpp counts as a header to g++, so file-local test fixtures
    # would warn about anonymous-namespace bases; that is intended here.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
