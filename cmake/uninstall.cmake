# SPDX-License-Identifier: GPL-3.0-or-later
# Removes what `cmake --install` put out, as its manifest lists it, and then every folder that
# removal leaves empty, up to the folder all the installed files share (the prefix), which
# stays. Run as `cmake --build BUILD --target uninstall`, or
#   cmake -DMANIFEST=BUILD/install_manifest.txt -P cmake/uninstall.cmake
if(NOT MANIFEST OR NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "uninstall: no install manifest at '${MANIFEST}': install with `cmake --install` first")
endif()
file(STRINGS "${MANIFEST}" files)
if(NOT files)
  message(STATUS "uninstall: the manifest lists nothing")
  return()
endif()

# The folder every installed file lies under: the longest common parent.
list(GET files 0 first)
get_filename_component(top "${first}" DIRECTORY)
foreach(f IN LISTS files)
  cmake_path(IS_PREFIX top "${f}" under)
  while(NOT under AND NOT top STREQUAL "/" AND NOT top STREQUAL "")
    get_filename_component(top "${top}" DIRECTORY)
    cmake_path(IS_PREFIX top "${f}" under)
  endwhile()
endforeach()

set(dirs "")
foreach(f IN LISTS files)
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    file(REMOVE "${f}")
    message(STATUS "Removed: ${f}")
  endif()
  get_filename_component(d "${f}" DIRECTORY)
  list(APPEND dirs "${d}")
endforeach()

# Deepest folders first, each removed while empty, climbing towards the prefix.
list(REMOVE_DUPLICATES dirs)
list(SORT dirs ORDER DESCENDING)
foreach(d IN LISTS dirs)
  cmake_path(IS_PREFIX top "${d}" under)
  while(under AND IS_DIRECTORY "${d}" AND NOT d STREQUAL top)
    file(GLOB left "${d}/*" "${d}/.*")
    if(left)
      break()
    endif()
    file(REMOVE_RECURSE "${d}")  # empty, as just checked
    get_filename_component(d "${d}" DIRECTORY)
    cmake_path(IS_PREFIX top "${d}" under)
  endwhile()
endforeach()
