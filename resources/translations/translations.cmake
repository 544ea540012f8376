# Compiles every resources/translations/*.ts into a .qm and bundles them as ":/i18n/<name>.qm" in
# TARGET, which picks the language at run time. lrelease and lupdate come with qt6-l10n-tools.
#
# The .ts files are lupdate's: texts are marked where they are written (qsTr in QML, tr() and
# QT_TR_NOOP/QT_TRANSLATE_NOOP in C++), one context per QML file or class. After changing texts run
# `cmake --build build --target lumora_update_translations`, then translate the unfinished entries.
# English is the source language: lumora_en.ts holds only the plural forms of texts that count
# ("%n"), which lupdate keeps with -pluralonly.
set(LUMORA_LUPDATE_SOURCES "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/protocol" CACHE INTERNAL "")
set(LUMORA_LUPDATE_ARGS -locations none -no-obsolete ${LUMORA_LUPDATE_SOURCES} CACHE INTERNAL "")
find_program(LUMORA_LUPDATE NAMES lupdate lupdate-qt6
  HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}" /usr/lib/qt6/bin
  REQUIRED)
function(lumora_add_translations target)
  file(GLOB _ts_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/translations/*.ts")
  if(NOT _ts_files)
    return()
  endif()
  find_program(LUMORA_LRELEASE NAMES lrelease lrelease-qt6
    HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}" /usr/lib/qt6/bin
    REQUIRED)
  set(_qm_files "")
  foreach(_ts ${_ts_files})
    get_filename_component(_name "${_ts}" NAME_WE)
    set(_qm "${CMAKE_CURRENT_BINARY_DIR}/i18n/${_name}.qm")
    add_custom_command(OUTPUT "${_qm}"
      COMMAND "${LUMORA_LRELEASE}" -silent "${_ts}" -qm "${_qm}"
      DEPENDS "${_ts}" VERBATIM)
    set_source_files_properties("${_qm}" PROPERTIES QT_RESOURCE_ALIAS "${_name}.qm")
    list(APPEND _qm_files "${_qm}")
  endforeach()
  qt_add_resources(${target} "${target}_translations" PREFIX "/i18n" FILES ${_qm_files})
  set(_english "${CMAKE_SOURCE_DIR}/resources/translations/lumora_en.ts")
  set(_translated ${_ts_files})
  list(REMOVE_ITEM _translated "${_english}")
  add_custom_target(lumora_update_translations
    COMMAND "${LUMORA_LUPDATE}" -silent ${LUMORA_LUPDATE_ARGS} -ts ${_translated}
    COMMAND "${LUMORA_LUPDATE}" -silent -pluralonly ${LUMORA_LUPDATE_ARGS} -ts "${_english}"
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" VERBATIM)
endfunction()
