# corvina_targets_below(dir out): every target defined in dir and its subdirectories.
function(corvina_targets_below dir out)
  get_property(_all DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_d IN LISTS _subdirs)
    corvina_targets_below(${_d} _below)
    list(APPEND _all ${_below})
  endforeach()
  set(${out} "${_all}" PARENT_SCOPE)
endfunction()

# The kinds of target the compiler runs for (not the custom and interface ones).
set(CORVINA_COMPILED_KINDS "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")

# corvina_targets_of_kind(out kinds dir ...): the targets defined in those folders and below
# whose TYPE matches the regular expression kinds.
function(corvina_targets_of_kind out kinds)
  set(_found "")
  foreach(_dir IN LISTS ARGN)
    corvina_targets_below(${_dir} _targets)
    foreach(_t IN LISTS _targets)
      get_target_property(_type ${_t} TYPE)
      if(_type MATCHES "${kinds}")
        list(APPEND _found ${_t})
      endif()
    endforeach()
  endforeach()
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()
