# SPDX-License-Identifier: GPL-3.0-or-later
# The game's catalogues (po/<code>.po, kept up to date by tools/idiomas/textos.py), compiled
# with msgfmt into <LOCALE_DIR>/<code>/LC_MESSAGES/atalaya.mo, where the game looks for them.
# atalaya_compila_catalogos(SOURCE_ROOT LOCALE_DIR OUT_VAR) adds the commands and sets OUT_VAR
# to the list of .mo files, for a target to depend on.
find_program(ATALAYA_MSGFMT msgfmt REQUIRED)
function(atalaya_compila_catalogos raiz locale salida)
  file(GLOB catalogos CONFIGURE_DEPENDS ${raiz}/po/*.po)
  set(mos "")
  foreach(po ${catalogos})
    get_filename_component(code ${po} NAME_WE)
    set(mo ${locale}/${code}/LC_MESSAGES/atalaya.mo)
    add_custom_command(OUTPUT ${mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${locale}/${code}/LC_MESSAGES
      COMMAND ${ATALAYA_MSGFMT} --check -o ${mo} ${po}
      DEPENDS ${po}
      COMMENT "Compiling the ${code} catalogue"
      VERBATIM)
    list(APPEND mos ${mo})
  endforeach()
  set(${salida} ${mos} PARENT_SCOPE)
endfunction()
