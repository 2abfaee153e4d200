# corvina_fast_link([WITHOUT_DEBUG_INFO] dir ...): the programs defined in those folders (tests,
# benchmarks and tools, which are relinked after every change and never shipped) link with lld,
# or gold, where the toolchain has one: lld links the big test programs in a third of the time
# of gold, gold in half the time of the default linker. Most of a link's work is the debug
# information of the libraries; WITHOUT_DEBUG_INFO leaves it out of programs that are run for
# their output and not debugged (benchmarks, picture tools); they keep their symbols, so a
# profiler still names the functions (CORVINA_TEST_DEBUG_INFO=ON keeps it). The shipped program
# keeps the default linker.
include(CheckLinkerFlag)
include(${CMAKE_CURRENT_LIST_DIR}/CorvinaTargets.cmake)
check_linker_flag(CXX -fuse-ld=lld CORVINA_HAVE_LLD)
check_linker_flag(CXX -fuse-ld=gold CORVINA_HAVE_GOLD)

function(corvina_fast_link)
  cmake_parse_arguments(F "WITHOUT_DEBUG_INFO" "" "" ${ARGN})
  if(CORVINA_FUZZ)
    return()
  endif()
  set(_options "")
  if(CORVINA_HAVE_LLD)
    list(APPEND _options -fuse-ld=lld)
  elseif(CORVINA_HAVE_GOLD)
    list(APPEND _options -fuse-ld=gold)
  endif()
  if(F_WITHOUT_DEBUG_INFO AND NOT CORVINA_TEST_DEBUG_INFO)
    list(APPEND _options $<$<NOT:$<CONFIG:Debug>>:-Wl,--strip-debug>)
  endif()
  if(NOT _options)
    return()
  endif()
  corvina_targets_of_kind(_programs "^EXECUTABLE$" ${F_UNPARSED_ARGUMENTS})
  foreach(_t IN LISTS _programs)
    target_link_options(${_t} PRIVATE ${_options})
  endforeach()
endfunction()
