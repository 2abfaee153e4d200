# corvina_folder_library(name [LIBS ...] [EXCLUDE file ...] [EXTRA file ...]): one static library
# made of every source file in the calling folder (less the EXCLUDE files, plus the EXTRA ones),
# exporting the folder as its include directory.
function(corvina_folder_library name)
  cmake_parse_arguments(L "" "" "LIBS;EXCLUDE;EXTRA" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  foreach(_x IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM _src ${CMAKE_CURRENT_SOURCE_DIR}/${_x})
    list(REMOVE_ITEM _hdr ${CMAKE_CURRENT_SOURCE_DIR}/${_x})
  endforeach()
  if(_src)
    # The forms get a uic step each, rather than AUTOUIC's: under Ninja, AUTOUIC marks every
    # form header as changed whenever any source of the target changes, so that editing one
    # window recompiled all the windows with a form.
    set(_forms ${_hdr})
    list(FILTER _forms INCLUDE REGEX "\\.ui$")
    set(_form_headers "")
    if(_forms)
      qt_wrap_ui(_form_headers ${_forms})
    endif()
    add_library(${name} STATIC ${_src} ${_hdr} ${_form_headers} ${L_EXTRA})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
    if(_forms)
      set_target_properties(${name} PROPERTIES AUTOUIC OFF)
      target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()

# corvina_first_texts(in out): writes to out the lines of the language text file in that hold
# one of the first 145 texts, as a language library made before the later texts held them.
function(corvina_first_texts in out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${in})
  file(STRINGS ${in} _lines ENCODING UTF-8)
  set(_first "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([0-9]+)\t" AND CMAKE_MATCH_1 LESS 145)
      string(APPEND _first "${_line}\n")
    endif()
  endforeach()
  file(WRITE ${out} "${_first}")
endfunction()
