# corvina_line_debug_info(dir ...): the targets defined in those folders (tests and benchmarks,
# never shipped) carry line tables only (-g1): enough for a backtrace with files and lines,
# at a fraction of the full debug information's size, which every link of a test program pays
# for. The shipped program and libraries keep the build type's debug information (their
# -dbgsym package is made from it). CORVINA_TEST_DEBUG_INFO=ON keeps full information in the
# tests too, for stepping through one in a debugger; a Debug build always does.
option(CORVINA_TEST_DEBUG_INFO "Full debug information in the test and benchmark programs' own units" OFF)
include(${CMAKE_CURRENT_LIST_DIR}/CorvinaTargets.cmake)

function(corvina_line_debug_info)
  if(CORVINA_TEST_DEBUG_INFO)
    return()
  endif()
  corvina_targets_of_kind(_targets "${CORVINA_COMPILED_KINDS}" ${ARGN})
  foreach(_t IN LISTS _targets)
    target_compile_options(${_t} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:C,CXX>,$<NOT:$<CONFIG:Debug>>>:-g1>)
  endforeach()
endfunction()
