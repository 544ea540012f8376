# Compiles every resources/translations/*.ts into a .qm and bundles them as ":/i18n/<name>.qm" in
# TARGET, which picks the language at run time. lrelease comes with qt6-l10n-tools.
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
endfunction()
