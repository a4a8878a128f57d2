# SPDX-License-Identifier: GPL-3.0-or-later
# The list of the game's kinds, written from the headers: a header declares a kind when its
# class describes itself with a static CLASE, and the class is named after the file.
# atalaya_escribe_clases(SOURCE_ROOT OUTPUT_FILE) writes ATALAYA_CLASES(X) into OUTPUT_FILE,
# and has CMake look again when a header changes.
function(atalaya_escribe_clases raiz salida)
  file(GLOB_RECURSE cabeceras CONFIGURE_DEPENDS ${raiz}/src/game/*.hpp)
  list(SORT cabeceras)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${cabeceras})
  set(includes "")
  set(lista "")
  foreach(h ${cabeceras})
    file(STRINGS ${h} describes REGEX "static constexpr [A-Za-z_:]+ CLASE[ {=]")
    if(describes)
      file(RELATIVE_PATH rel ${raiz}/src ${h})
      get_filename_component(kind ${h} NAME_WE)
      string(APPEND includes "#include \"${rel}\"\n")
      string(APPEND lista " X(atalaya::${kind})")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${salida}
       CONTENT "// Written by the build from the headers that declare a kind; do not edit.\n${includes}#define ATALAYA_CLASES(X)${lista}\n")
endfunction()
