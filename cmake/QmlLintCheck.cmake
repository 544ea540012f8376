# cmake -DQMLLINT=… -DQML_IMPORT_DIR=… -DMODULE_PARENT=… -DSOURCE_DIR=… -P QmlLintCheck.cmake
# Lints every QML file of the app against the module's generated type information and fails
# on any warning, with every category on. Qt 6.4 has no way to declare a delegate bound to the
# document it is written in (6.5's `pragma ComponentBehavior: Bound`), so the lines where a
# delegate must read its document are marked `// qmllint disable unqualified` (one line, or a
# block closed by `enable`), and a contentItem that needs ids is marked
# `// qmllint disable deferred-property-id`. Each mark says why just above it.
# Warnings about Qt's own installed type files (QtWebView, QtWebChannel) are not ours to fix.
file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/app/*.qml" "${SOURCE_DIR}/ui/*.qml"
  "${SOURCE_DIR}/screens/*.qml" "${SOURCE_DIR}/images/*.qml")
list(SORT _files)
execute_process(
  COMMAND "${QMLLINT}" --bare -I "${QML_IMPORT_DIR}" -I "${MODULE_PARENT}" ${_files}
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
