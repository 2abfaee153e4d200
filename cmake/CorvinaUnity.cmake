# Unity builds: the C++ units of a target compiled a few at a time as one, so that the Qt and
# GoogleTest headers are read once per batch rather than once per file.
# corvina_unity_build(BATCH n dir ...) turns them on for every target defined in those folders
# and below. A file that cannot share a unit with the others (its own macros, or file-local
# names that clash) is left out with the source property SKIP_UNITY_BUILD_INCLUSION.
# CORVINA_UNITY_BUILD=OFF compiles every file on its own, as when looking for a missing include.
option(CORVINA_UNITY_BUILD "Compile the units of a target in batches (unity build)" ON)
include(${CMAKE_CURRENT_LIST_DIR}/CorvinaTargets.cmake)

function(corvina_unity_build)
  cmake_parse_arguments(U "" "BATCH" "" ${ARGN})
  if(NOT CORVINA_UNITY_BUILD)
    return()
  endif()
  corvina_targets_of_kind(_targets "${CORVINA_COMPILED_KINDS}" ${U_UNPARSED_ARGUMENTS})
  foreach(_t IN LISTS _targets)
    set_target_properties(${_t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${U_BATCH})
    # GCC takes the files of a batch for headers and warns of every test fixture in an
    # anonymous namespace, which is where a file's own fixture belongs.
    target_compile_options(${_t} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
  endforeach()
endfunction()

# corvina_units(target out): how many C++ units the compiler runs for the target, with its
# unity batches counted as one unit each.
function(corvina_units target out)
  get_target_property(_sources ${target} SOURCES)
  set(_alone 0)
  set(_batched 0)
  foreach(_s IN LISTS _sources)
    if(_s MATCHES "\\.(cpp|cc|cxx)$")
      get_source_file_property(_skip ${_s} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
      if(_skip)
        math(EXPR _alone "${_alone} + 1")
      else()
        math(EXPR _batched "${_batched} + 1")
      endif()
    endif()
  endforeach()
  get_target_property(_unity ${target} UNITY_BUILD)
  get_target_property(_batch ${target} UNITY_BUILD_BATCH_SIZE)
  if(_unity AND _batch GREATER 0)
    math(EXPR _batched "(${_batched} + ${_batch} - 1) / ${_batch}")
  elseif(_unity)
    if(_batched GREATER 0)
      set(_batched 1)
    endif()
  endif()
  math(EXPR _n "${_alone} + ${_batched}")
  set(${out} ${_n} PARENT_SCOPE)
endfunction()
