# Run by CPack once the packages are made. CPack's own control data needs two corrections:
# - it writes postinst and postrm only to call ldconfig, because the private libraries lie
#   below /usr/lib; the system's library cache has nothing to do with them, so they go;
# - its Installed-Size does not match the files; it is counted again as dpkg-gencontrol
#   counts it: each file's size in KiB rounded up, and 1 for each folder and link.
# The package is then rebuilt from its unpacked tree (owner root, as before).
foreach(_package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT _package MATCHES "\\.deb$")
    continue()
  endif()
  set(_tree ${_package}.tree)
  file(REMOVE_RECURSE ${_tree})
  execute_process(COMMAND dpkg-deb -R ${_package} ${_tree} RESULT_VARIABLE _r)
  if(NOT _r EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -R ${_package} failed")
  endif()

  foreach(_script postinst postrm)
    if(EXISTS ${_tree}/DEBIAN/${_script})
      file(READ ${_tree}/DEBIAN/${_script} _text)
      string(REGEX REPLACE "#[^\n]*\n|set -e\n|ldconfig\n|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then\n|fi\n|[ \t\n]" "" _rest "${_text}")
      if(NOT _rest STREQUAL "")
        message(FATAL_ERROR "${_script} does more than call ldconfig:\n${_text}")
      endif()
      file(REMOVE ${_tree}/DEBIAN/${_script})
    endif()
  endforeach()

  set(_kib 0)
  file(GLOB_RECURSE _entries LIST_DIRECTORIES true ${_tree}/*)
  foreach(_entry IN LISTS _entries)
    if(_entry MATCHES "^${_tree}/DEBIAN(/|$)")
      continue()
    endif()
    if(IS_SYMLINK ${_entry} OR IS_DIRECTORY ${_entry})
      math(EXPR _kib "${_kib} + 1")
    else()
      file(SIZE ${_entry} _bytes)
      math(EXPR _kib "${_kib} + (${_bytes} + 1023) / 1024")
    endif()
  endforeach()
  file(READ ${_tree}/DEBIAN/control _control)
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${_kib}" _control "${_control}")
  file(WRITE ${_tree}/DEBIAN/control "${_control}")

  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b ${_tree} ${_package}
                  OUTPUT_QUIET RESULT_VARIABLE _r)
  file(REMOVE_RECURSE ${_tree})
  if(NOT _r EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -b ${_package} failed")
  endif()
endforeach()
