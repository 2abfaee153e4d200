# corvina_fast_link(dir ...): the programs defined in those folders (tests and benchmarks, which
# are rebuilt after every change and never shipped) link with gold where the toolchain has it:
# it links the big test programs in half the time of the default linker.
include(CheckLinkerFlag)
include(${CMAKE_CURRENT_LIST_DIR}/CorvinaTargets.cmake)
check_linker_flag(CXX -fuse-ld=gold CORVINA_HAVE_GOLD)

function(corvina_fast_link)
  if(NOT CORVINA_HAVE_GOLD OR CORVINA_FUZZ)
    return()
  endif()
  foreach(_dir IN LISTS ARGN)
    corvina_targets_below(${_dir} _targets)
    foreach(_t IN LISTS _targets)
      get_target_property(_type ${_t} TYPE)
      if(_type STREQUAL "EXECUTABLE")
        target_link_options(${_t} PRIVATE -fuse-ld=gold)
      endif()
    endforeach()
  endforeach()
endfunction()
