# Helpers that every subsystem uses to declare its tests and benchmarks.
#
#   movrel_add_gtest(NAME <target> SOURCES <files...> LIBS <targets...> [QT]
#                    [HEADERS_ALONE <folder/header.h...>] [LANGUAGE_MODULES]
#                    [DEFINITIONS <NAME=value...>] [DEPENDS <targets...>])
#   movrel_add_export_test(NAME <test> LIBRARY <target> ALLOWED <regex> REQUIRED <names...>)
#   movrel_add_benchmark(NAME <target> SOURCES <files...> LIBS <targets...>)
#
# QT marks tests that create widgets or fonts: they run on Qt's offscreen
# platform. HEADERS_ALONE compiles each header named (as it is included) in
# a source of its own, so that a header a host includes on its own must
# compile so. LANGUAGE_MODULES lets a test read the German and French
# resource modules the build made, from MOVREL_TEST_MODULE_DIR.
#
# These helpers do nothing when tests are off; whatever else a folder
# declares for its tests stands under if(MOVREL_BUILD_TESTS).

if(MOVREL_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(MOVREL_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# Every test of a build keeps its temporary files, its registry and its
# runtime directory inside that build's tree, so that two builds or clones on
# one machine never read what the other wrote (a module registered by
# another build, a resource module left in $TMPDIR). Tests that need their
# own registry still make one below this directory.
set(MOVREL_TEST_TMPDIR ${CMAKE_BINARY_DIR}/test-tmp)
file(MAKE_DIRECTORY ${MOVREL_TEST_TMPDIR})
set(_movrel_common_test_env
  TMPDIR=${MOVREL_TEST_TMPDIR}
  MOVREL_REGISTRY=${MOVREL_TEST_TMPDIR}/registry.json
  XDG_DATA_HOME=${MOVREL_TEST_TMPDIR}/data
  XDG_RUNTIME_DIR=
  QT_QPA_PLATFORM=offscreen
  UBSAN_OPTIONS=print_stacktrace=1)
set(_movrel_lsan_options suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0)
set(MOVREL_TEST_ENV ${_movrel_common_test_env} "LSAN_OPTIONS=${_movrel_lsan_options}")
# For the tests that run Qt's accessibility bridge, whose leaks
# scripts/lsan.supp names by Qt's functions: the system's Qt keeps no frame
# pointers, so only a full unwind of each allocation's stack holds those
# frames. Unwinding so on every allocation made the whole suite about ten
# times slower (these tests take twice as long), hence not for every test.
set(MOVREL_FULL_STACK_TEST_ENV ${_movrel_common_test_env}
  "LSAN_OPTIONS=${_movrel_lsan_options}:fast_unwind_on_malloc=0")

function(movrel_add_gtest)
  if(NOT MOVREL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "QT;LANGUAGE_MODULES" "NAME" "SOURCES;LIBS;HEADERS_ALONE;DEFINITIONS;DEPENDS" ${ARGN})
  set(_header_checks)
  foreach(header ${T_HEADERS_ALONE})
    string(REGEX REPLACE "[/.]" "_" stem ${header})
    set(check ${CMAKE_CURRENT_BINARY_DIR}/header_checks/${T_NAME}/${stem}_alone.cpp)
    file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${header}\"\n")
    list(APPEND _header_checks ${check})
  endforeach()
  add_executable(${T_NAME} ${T_SOURCES} ${_header_checks})
  if(T_QT)
    set(_main movrel_qt_gtest_main)
  else()
    set(_main GTest::gtest_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock ${_main})
  if(T_LANGUAGE_MODULES)
    list(APPEND T_DEPENDS movrel_language_modules)
    list(APPEND T_DEFINITIONS MOVREL_TEST_MODULE_DIR="${MOVREL_RUNTIME_DIR}")
  endif()
  if(T_DEPENDS)
    add_dependencies(${T_NAME} ${T_DEPENDS})
  endif()
  target_compile_definitions(${T_NAME} PRIVATE ${T_DEFINITIONS})
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES)
  # The environment is set by a script of our own that ctest runs after the
  # discovery's: given to gtest_discover_tests as a property, the list would
  # be flattened and every variable after the first taken for a property name.
  set(_environment_script ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_environment.cmake)
  file(WRITE ${_environment_script}
    "if(${T_NAME}_TESTS)\n"
    "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES ENVIRONMENT [==[${MOVREL_TEST_ENV}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_environment_script})
endfunction()

# A test that fails unless the shared library LIBRARY exports only what
# ALLOWED matches and every function named in REQUIRED (see
# CheckRuntimeExports.cmake).
function(movrel_add_export_test)
  if(NOT MOVREL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(E "" "NAME;LIBRARY;ALLOWED" "REQUIRED" ${ARGN})
  list(JOIN E_REQUIRED "," _required)
  add_test(NAME ${E_NAME}
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${E_LIBRARY}> -DNM=${CMAKE_NM}
      "-DALLOWED=${E_ALLOWED}" "-DREQUIRED=${_required}"
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckRuntimeExports.cmake)
endfunction()

function(movrel_add_benchmark)
  if(NOT MOVREL_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
endfunction()

# Tests of what a screen reader is told: Qt tells it only while its AT-SPI
# bridge is connected, so such a suite runs as one ctest test under
# testing/with-accessibility-bus.sh (Xvfb, a private session bus with the
# accessibility bus, the bridge on).
#   movrel_add_accessibility_gtest(NAME <target> SOURCES <files...> LIBS <targets...>)
function(movrel_add_accessibility_gtest)
  if(NOT MOVREL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock movrel_qt_gtest_main)
  add_test(NAME ${T_NAME} COMMAND ${PROJECT_SOURCE_DIR}/testing/with-accessibility-bus.sh $<TARGET_FILE:${T_NAME}>)
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${MOVREL_TEST_ENV}" TIMEOUT 300)
endfunction()
