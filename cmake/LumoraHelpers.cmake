# lumora_folder_library(NAME DIR LIBS...): one static library from every .cpp/.h in DIR (recursively).
# Each folder owns its library; adding a file needs no edit here.
function(lumora_folder_library name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  list(FILTER _srcs EXCLUDE REGEX "/main\\.cpp$")
  if(NOT _srcs)
    set(_stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${_stub}" "// ${name} has no sources yet\n")
    set(_srcs "${_stub}")
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC "${dir}" "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# lumora_add_test(NAME SOURCES... LIBS ... [SERVER] [LABELS ...]): a headless test with an isolated home.
function(lumora_add_test name)
  cmake_parse_arguments(T "SERVER" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} lumora_testsupport Qt6::Test)
  if(T_SERVER)
    add_dependencies(${name} lumora-server)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set(_home "${CMAKE_BINARY_DIR}/test-home/${name}")
  # Qt wants the runtime folder to exist and be the owner's alone.
  file(MAKE_DIRECTORY "${_home}/run")
  file(CHMOD "${_home}/run" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${_home};XDG_DATA_HOME=${_home}/data;XDG_CONFIG_HOME=${_home}/config;XDG_CACHE_HOME=${_home}/cache;XDG_RUNTIME_DIR=${_home}/run;LUMORA_SERVER_BIN=$<TARGET_FILE:lumora-server>;LUMORA_SOURCE_DIR=${CMAKE_SOURCE_DIR};LUMORA_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures"
    LABELS "${T_LABELS}"
    TIMEOUT 300)
endfunction()

# lumora_add_engine_test(TEST ENGINE): TEST's executable again as TEST_ENGINE, its servers on that database
# engine (LUMORA_TEST_ENGINE, see tests/common/TestDatabase.h). Reported as skipped when the engine
# cannot run on the machine.
function(lumora_add_engine_test name engine)
  set(_test "${name}_${engine}")
  add_test(NAME ${_test} COMMAND ${name})
  get_test_property(${name} ENVIRONMENT _env)
  set_tests_properties(${_test} PROPERTIES
    ENVIRONMENT "${_env};LUMORA_TEST_ENGINE=${engine}"
    SKIP_REGULAR_EXPRESSION "PostgreSQL unavailable"
    TIMEOUT 300)
endfunction()
