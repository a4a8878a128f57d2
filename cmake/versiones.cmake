# SPDX-License-Identifier: GPL-3.0-or-later
# The game's version, written in CMakeLists.txt, is the one the Debian changelog's latest
# entry, the AppStream metadata's latest release and the manual's header give:
#   cmake -DVERSION=0.9.0 -DSOURCE=. -P cmake/versiones.cmake
# fails naming each file that says otherwise.
if(NOT VERSION OR NOT IS_DIRECTORY "${SOURCE}")
  message(FATAL_ERROR "versiones: pass -DVERSION=X.Y.Z -DSOURCE=<the source tree>")
endif()
set(faults "")
function(check file regex what)
  file(STRINGS "${SOURCE}/${file}" lines REGEX "${regex}" LIMIT_COUNT 1)
  if(NOT lines MATCHES "${regex}")
    string(APPEND faults "${file}: no ${what} found\n")
  elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    string(APPEND faults "${file}: ${what} ${CMAKE_MATCH_1}, but CMakeLists.txt says ${VERSION}\n")
  endif()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()
check(debian/changelog "^atalaya \\(([^)]+)\\)" "latest changelog entry")
check(packaging/io.github.atalaya.atalaya.metainfo.xml "<release version=\"([^\"]+)\"" "latest release")
check(packaging/atalaya.6 "^\\.TH ATALAYA 6 [^ ]+ \"Atalaya ([^\"]+)\"" "version in the header")
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
