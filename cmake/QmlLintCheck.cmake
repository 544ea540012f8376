# cmake -DQMLLINT=… -DQML_IMPORT_DIR=… -DMODULE_PARENT=… -DSOURCE_DIR=… -P QmlLintCheck.cmake
# Lints every QML file of the app against the module's generated type information and fails
# on any warning. Left out: "unqualified" (Qt 6.4 flags every outer id a delegate or inline
# component uses, and has no way to declare them bound) and "deferred-property-id" (ids
# inside a control's contentItem, which only costs deferred creation). Warnings about Qt's
# own installed type files (QtWebView, QtWebChannel) are not ours to fix.
file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/app/*.qml" "${SOURCE_DIR}/ui/*.qml"
  "${SOURCE_DIR}/screens/*.qml" "${SOURCE_DIR}/images/*.qml")
list(SORT _files)
execute_process(
  COMMAND "${QMLLINT}" --bare -I "${QML_IMPORT_DIR}" -I "${MODULE_PARENT}"
          --unqualified disable --deferred-property-id disable ${_files}
  WORKING_DIRECTORY "${SOURCE_DIR}"
  OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
string(REPLACE "\n" ";" _lines "${_out}")
set(_ours "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^Warning: "
     AND NOT _line MATCHES "^Warning: ${QML_IMPORT_DIR}/"
     AND NOT _line MATCHES "Warnings occurred while importing module \"QtWebView\"")
    list(APPEND _ours "${_line}")
  endif()
endforeach()
list(LENGTH _files _count)
if(_ours)
  message("${_out}")
  list(JOIN _ours "\n" _text)
  message(FATAL_ERROR "qmllint warnings:\n${_text}")
endif()
message(STATUS "qmllint: ${_count} QML files clean")
