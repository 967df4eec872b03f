# Helpers shared by every library, plugin, program and test.

set(ORVEX_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# orvex_add_library(<name> [SOURCES...] [PUBLIC_LIBS...] [PRIVATE_LIBS...])
function(orvex_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;PUBLIC_INCLUDES" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ORVEX_WARNINGS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/.. ${ARG_PUBLIC_INCLUDES})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# orvex_add_test_support(<name> [SOURCES...] [LIBS...])
# Helpers that the tests of a component and of the components built on it
# share, kept in the component's testsupport/ folder and included as
# <component>/testsupport/<file>.h; a test links <name> instead of reaching
# into another component's tests/. Header-only helpers make an interface
# library, helpers with sources a static one.
function(orvex_add_test_support name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(compiled ${ARG_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${ORVEX_WARNINGS})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} TestSupport)
  else()
    add_library(${name} INTERFACE ${ARG_SOURCES})
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/..)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS} TestSupport)
  endif()
endfunction()

# What a test costs the machine, for CTest to schedule by:
#   COST program  starts the whole program (orvex with its render processes,
#                 usually on an Xvfb of its own). Such a test keeps well under
#                 one core busy, mostly waiting on its processes: it takes one
#                 job and one slot of the "program" resource, of which
#                 test-resources.json in the build tree holds two, or one per
#                 four jobs where that is more (tools/test writes it for its
#                 job count), so that two run side by side even on 2 cores;
#   COST render   starts render processes (orvexstage) or another program.
# orvex_test_cost(<out variable> <cost>) gives the test properties for one.
function(orvex_test_cost out cost)
  if(NOT cost)
    set(${out} "" PARENT_SCOPE)
  elseif(cost STREQUAL "program")
    set(${out} PROCESSORS 1 RESOURCE_GROUPS program:1 PARENT_SCOPE)
  elseif(cost STREQUAL "render")
    set(${out} PROCESSORS 2 PARENT_SCOPE)
  else()
    message(FATAL_ERROR "unknown test cost \"${cost}\" (program or render)")
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/testresources.cmake)

# A test's own code is compiled without optimisation: it runs once per case,
# while optimising its assertions costs most of its compile time. What it
# tests, the libraries, stays optimised and keeps its line tables for
# backtraces; the test's own code goes without, which is cheaper to compile
# and to link.
set(ORVEX_TEST_OPTIMIZATION -O0 -g0)
function(orvex_test_program_flags target)
  target_compile_options(${target} PRIVATE ${ORVEX_TEST_OPTIMIZATION})
  set_target_properties(${target} PROPERTIES ORVEX_TEST_PROGRAM TRUE)
endfunction()

# A test program's sources are compiled a few at a time, each batch as one
# unit: every unit of a test loads the large precompiled header and parses
# the same project headers, which costs more than most tests' own code. A
# file whose file-local names clash with another's in its batch stays a unit
# of its own: set_source_files_properties(<file> PROPERTIES
# SKIP_UNITY_BUILD_INCLUSION ON) beside the test's orvex_add_test.
option(ORVEX_UNITY_TESTS "Compile each test program's sources in batches" ON)
function(orvex_test_unity target)
  if(ORVEX_UNITY_TESTS)
    # Relative includes keep a batch's text, and so its compiler-cache entry,
    # the same in every clone.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 4 UNITY_BUILD_RELOCATABLE ON)
    # A batch includes its files, so GCC takes a fixture in an anonymous
    # namespace for one in a header and warns on every test derived from it.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The tree's own libraries, plugins and programs, for the build-wide
# settings below; C only targets and those built with flags of their own are
# left out.
function(orvex_compiled_targets out)
  set(skip OrvexPchLibrary OrvexPchProgram OrvexPchTest sqlite3_amalgamation orvex_nfs_preload)
  orvex_collect_targets(all ${CMAKE_SOURCE_DIR})
  set(result)
  foreach(target ${all})
    if(target IN_LIST skip)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    get_target_property(own ${target} ORVEX_OWN_FLAGS)
    if(NOT imported AND NOT own AND type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      list(APPEND result ${target})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Libraries, plugins and programs are compiled in batches as well: at -O2
# most of a unit's time still goes to loading the precompiled header and
# parsing the project's headers, once per file. orvex_use_unity_builds()
# runs last, over every target the tree defined; test programs keep
# their own batches (orvex_test_unity). C sources and targets built with flags of
# their own are left alone. A file whose file-local names clash with another
# file's in its batch stays a unit of its own (SKIP_UNITY_BUILD_INCLUSION).
option(ORVEX_UNITY "Compile libraries, plugins and programs in batches" ON)
set(ORVEX_UNITY_BATCH_SIZE 8 CACHE STRING "Files per batch of a library, plugin or program")
function(orvex_use_unity_builds)
  if(NOT ORVEX_UNITY)
    return()
  endif()
  orvex_compiled_targets(targets)
  foreach(target ${targets})
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(test ${target} ORVEX_TEST_PROGRAM)
    if(unity OR test)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVEX_UNITY_BATCH_SIZE}
      UNITY_BUILD_RELOCATABLE ON)
  endforeach()
endfunction()

# orvex_tree_path_definitions(<target> <NAME> <path> [<NAME> <path>]...)
# Definitions that hold a path in the source or build tree (or a
# $<TARGET_FILE:...>) for a test, benchmark or fuzz program, given relative to
# the build tree: an absolute path differs in every clone and would keep the
# compiler cache from serving another clone of the same commit. The program
# reads them through TestSupport::buildPath.
function(orvex_tree_path_definitions target)
  set(args ${ARGN})
  set(definitions)
  while(args)
    list(POP_FRONT args name path)
    if(path MATCHES "^\\$<")
      set(relative "$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>")
    else()
      file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${path})
    endif()
    list(APPEND definitions "${name}=\"${relative}\"")
  endwhile()
  target_compile_definitions(${target} PRIVATE ${definitions})
  target_link_libraries(${target} PRIVATE TestSupport)
endfunction()

# orvex_add_test(<name> SOURCES... LIBS... [APPLICATION none|core|gui|widgets|display]
#                [ENVIRONMENT k=v...] [RESOURCE_LOCK <name>]
#                [COST program|render] [TIMEOUT <seconds>] [FILTER <gtest filter>])
# One GoogleTest executable; every test case runs as its own CTest test, in a
# process of its own, so process-wide state starts fresh for each. FILTER
# registers only the cases it matches. Every program gets the main of the
# test-support library; APPLICATION picks what it makes before the first
# test: no application (none, the default: the tests need none or make
# their own), a QCoreApplication, QGuiApplication or QApplication; display
# makes the QApplication on an Xvfb of the tests' own.
function(orvex_add_test name)
  if(NOT ORVEX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT;RESOURCE_LOCK;COST;FILTER;APPLICATION" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_APPLICATION)
    set(ARG_APPLICATION none)
  endif()
  if(NOT ARG_APPLICATION MATCHES "^(none|core|gui|widgets|display)$")
    message(FATAL_ERROR "unknown test application \"${ARG_APPLICATION}\" (none, core, gui, widgets or display)")
  endif()
  set(main TestMain_${ARG_APPLICATION})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVEX_TEST_BIN_DIR})
  target_compile_options(${name} PRIVATE ${ORVEX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${main} ${ARG_LIBS} TestSupport GTest::gtest GTest::gmock Threads::Threads)
  # The test's folder relative to the tree: an absolute path would differ in
  # every clone and keep the compiler cache from serving another clone of the
  # same commit (TestSupport::sourcePath finds the tree at run time).
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ORVEX_TEST_SOURCE_PATH="${relative}")
  orvex_test_program_flags(${name})
  orvex_test_unity(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(lock)
  if(ARG_RESOURCE_LOCK)
    # Test cases holding the same resource never run at the same time.
    set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  orvex_test_cost(cost "${ARG_COST}")
  # Escaped once more: the discovered tests' script would split the list.
  set(environment QT_QPA_PLATFORM=offscreen ${ARG_ENVIRONMENT})
  string(REPLACE ";" "\\;" environment "${environment}")
  set(filter)
  if(ARG_FILTER)
    set(filter TEST_FILTER ${ARG_FILTER})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    ${filter}
    TEST_PREFIX "${name}."
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
               ENVIRONMENT "${environment}"
               ${lock} ${cost})
endfunction()

# orvex_add_program_test(<name> SOURCES... LIBS... [TIMEOUT <seconds>]
#                        [RESOURCE_LOCK <name>] [ENVIRONMENT k=v...] [FILTER ...]
#                        [APPLICATION none|core|gui|widgets|display])
# Every test that starts build/bin/orvex itself, whether on an Xvfb of its
# own (TestSupport::WholeProgram) or without a display: built after the
# program, its render process and its share folder, finds the program
# through ORVEX_PROGRAM, and costs a whole program (COST program). A fixed
# port or other resource the program takes is its RESOURCE_LOCK.
function(orvex_add_program_test name)
  if(NOT ORVEX_BUILD_TESTS)
    return()
  endif()
  orvex_add_test(${name} COST program ${ARGN})
  add_dependencies(${name} orvex orvexstage orvex_share)
  orvex_tree_path_definitions(${name} ORVEX_PROGRAM $<TARGET_FILE:orvex>)
endfunction()

# orvex_add_display_test(<name> COMMAND... [XVFB] [COST program|render]
#                        [TIMEOUT <seconds>] [ENVIRONMENT k=v...])
# A test that is one command; with XVFB it runs on an Xvfb of its own
# (tools/with-xvfb, 1920 x 1080) through the xcb platform.
function(orvex_add_display_test name)
  if(NOT ORVEX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "XVFB" "TIMEOUT;COST" "COMMAND;ENVIRONMENT" ${ARGN})
  set(command ${ARG_COMMAND})
  set(environment ${ARG_ENVIRONMENT})
  if(ARG_XVFB)
    set(command bash ${CMAKE_SOURCE_DIR}/tools/with-xvfb ${command})
    list(PREPEND environment QT_QPA_PLATFORM=xcb)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  orvex_test_cost(cost "${ARG_COST}")
  add_test(NAME ${name} COMMAND ${command})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${environment}" ${cost})
endfunction()

# orvex_add_benchmark(<name> SOURCES... LIBS...)
function(orvex_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
  # The measured code lives in the libraries; the benchmark's own code needs
  # no line tables.
  target_compile_options(${name} PRIVATE ${ORVEX_WARNINGS} -g0)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} TestSupport benchmark::benchmark Threads::Threads)
  # CI runs every benchmark once in a short mode (one iteration of each, no
  # repetitions), so that none can rot; the numbers come from runs by hand.
  # A benchmark fails when it cannot print one of its ratios.
  if(ORVEX_BUILD_TESTS)
    add_test(NAME benchmark.${name} COMMAND ${name} --benchmark_min_time=1x --benchmark_repetitions=1)
    # Alone, so that no whole-program test shares the machine with one.
    set_tests_properties(benchmark.${name} PROPERTIES
      LABELS benchmark
      RUN_SERIAL TRUE
      TIMEOUT 600
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVEX_BENCHMARK_SHORT=1")
  endif()
endfunction()

# Adds every direct subdirectory that has a CMakeLists.txt, in name order, so
# new libraries and plugins need no edit of a shared list.
function(orvex_add_subdirectories)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child ${children})
    get_filename_component(dir ${child} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# Every QML module's qmldir and type information lands below this directory
# of the build tree; the shared engine adds it as an import path when it
# exists, so modules of the build tree are importable in a development set-up.
set(ORVEX_QML_MODULES_DIR ${CMAKE_BINARY_DIR}/qml_modules)

# The C++ that qmlcachegen writes for a module's QML files (one large file per
# QML file) took a fifth of the whole build at -O2, and half of that went to
# optimising it, although it is mostly calls into QtQml, which stays
# optimised. orvex_compile_qml_code_apart(<target>) compiles it in a library
# of its own, in batches, at ORVEX_QML_CODE_OPTIMIZATION; the module's own
# C++ keeps the build's flags. It must run in the folder that made the module.
set(ORVEX_QML_CODE_OPTIMIZATION -O0 CACHE STRING "Optimisation of the C++ that qmlcachegen writes for QML files")
function(orvex_compile_qml_code_apart target)
  get_target_property(sources ${target} SOURCES)
  set(code ${sources})
  list(FILTER code INCLUDE REGEX "/\\.rcc/qmlcache/.*_(qml|js|mjs)\\.cpp$")
  if(NOT code)
    return()
  endif()
  list(REMOVE_ITEM sources ${code})
  set_property(TARGET ${target} PROPERTY SOURCES ${sources})
  add_library(${target}_qmlcode STATIC ${code})
  # Only Qt's public QML headers: the code reaches the module's types through
  # their meta-objects.
  target_link_libraries(${target}_qmlcode PRIVATE Qt6::Qml)
  target_compile_options(${target}_qmlcode PRIVATE ${ORVEX_QML_CODE_OPTIMIZATION})
  set_target_properties(${target}_qmlcode PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF ORVEX_OWN_FLAGS TRUE
    UNITY_BUILD ${ORVEX_UNITY} UNITY_BUILD_BATCH_SIZE ${ORVEX_UNITY_BATCH_SIZE} UNITY_BUILD_RELOCATABLE ON)
  # Linked by whatever links the module, not by the module itself: qmlcachegen
  # reads the module's type information, which its own build makes.
  target_link_libraries(${target} INTERFACE ${target}_qmlcode)
endfunction()

# orvex_add_qml_module(<target> URI <uri> CLASS_NAME <plugin class> [NAMESPACE <ns>]
#                      [QML_FILES...] [SINGLETONS...] [SOURCES...] [RESOURCES...]
#                      [DEPENDENCIES...] [LIBS...] [QML_SUBDIR] [FIXTURE] [NO_QUICK])
# One static QML module compiled into the program: resources under /qt/qml,
# QML compiled ahead of time with the file contents dropped from the
# resources, and a plugin class <target>plugin that the program links.
# <target> may already exist (a plugin library that carries the module's
# native types); otherwise a static library of that name is made. With
# QML_SUBDIR the QML files live in the module's qml/ subdirectory. A FIXTURE
# module serves tests only and is not linked into the program. NAMESPACE puts
# the plugin class and the type registration function into a C++ namespace.
# NO_QUICK links Qt Qml alone, for a module whose qmldir must not depend on
# QtQuick.
function(orvex_add_qml_module target)
  cmake_parse_arguments(ARG "QML_SUBDIR;FIXTURE;NO_QUICK" "URI;CLASS_NAME;NAMESPACE"
                        "QML_FILES;SINGLETONS;SOURCES;RESOURCES;DEPENDENCIES;LIBS" ${ARGN})
  find_package(Qt6 6.11 REQUIRED COMPONENTS Qml Quick)
  if(NOT TARGET ${target})
    add_library(${target} STATIC)
    target_compile_options(${target} PRIVATE ${ORVEX_WARNINGS})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  endif()
  if(ARG_NO_QUICK)
    target_link_libraries(${target} PUBLIC Qt6::Qml ${ARG_LIBS})
  else()
    target_link_libraries(${target} PUBLIC Qt6::Qml Qt6::Quick ${ARG_LIBS})
  endif()
  foreach(file ${ARG_SINGLETONS})
    set_source_files_properties(${file} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
  endforeach()
  set(qmlFiles ${ARG_SINGLETONS} ${ARG_QML_FILES})
  if(ARG_QML_SUBDIR)
    foreach(file ${qmlFiles})
      get_filename_component(base ${file} NAME)
      set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS qml/${base})
    endforeach()
  endif()
  set(dependencies)
  foreach(dependency ${ARG_DEPENDENCIES})
    list(APPEND dependencies DEPENDENCIES ${dependency})
  endforeach()
  set(namespace)
  if(ARG_NAMESPACE)
    set(namespace NAMESPACE ${ARG_NAMESPACE})
  endif()
  string(REPLACE "." "/" uriPath ${ARG_URI})
  qt_add_qml_module(${target}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${ORVEX_QML_MODULES_DIR}/${uriPath}
    CLASS_NAME ${ARG_CLASS_NAME}
    ${namespace}
    PLUGIN_TARGET ${target}plugin
    DISCARD_QML_CONTENTS
    ${dependencies}
    QML_FILES ${qmlFiles}
    SOURCES ${ARG_SOURCES}
    RESOURCES ${ARG_RESOURCES})
  orvex_compile_qml_code_apart(${target})
  if(ARG_QML_SUBDIR)
    # qml/ holds a qmldir of its own that points back at the module.
    set(subdirQmldir ${CMAKE_CURRENT_BINARY_DIR}/${target}_qmlsubdir/qmldir)
    file(CONFIGURE OUTPUT ${subdirQmldir} CONTENT "prefer :/qt/qml/${uriPath}/\n")
    qt_add_resources(${target} "${target}_qmlsubdir" PREFIX "/qt/qml/${uriPath}/qml"
                     BASE ${CMAKE_CURRENT_BINARY_DIR}/${target}_qmlsubdir FILES ${subdirQmldir})
  endif()
  if(NOT ARG_FIXTURE)
    set_property(GLOBAL APPEND PROPERTY ORVEX_QML_MODULE_PLUGIN_TARGETS ${target}plugin)
  endif()
endfunction()

# orvex_add_quick_test(<name> QML_DIR <dir> | QML_FILE <file> [SOURCES...] [LIBS...]
#                      [ENVIRONMENT k=v...])
# A Qt Quick Test program over the tst_*.qml files of QML_DIR (with its
# sub-folders), registered in CTest as one test. A second program of a
# component, with a set-up of its own, runs one file of the same tests/quick/
# folder as QML_FILE; that file is named without tst_, so that the folder's
# program leaves it out. Without SOURCES the program has a plain main; a test
# that needs set-up passes its own source, whose main is one of the
# test-support library's (testsupport/quicktestsetup.h).
function(orvex_add_quick_test name)
  if(NOT ORVEX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "QML_DIR;QML_FILE;TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  set(input ${ARG_QML_DIR}${ARG_QML_FILE})
  find_package(Qt6 6.11 REQUIRED COMPONENTS Qml Quick QuickTest)
  set(sources ${ARG_SOURCES})
  if(NOT sources)
    set(main ${CMAKE_CURRENT_BINARY_DIR}/${name}_main.cpp)
    file(CONFIGURE OUTPUT ${main} CONTENT "#include <QtQuickTest>\nQUICK_TEST_MAIN(${name})\n")
    set(sources ${main})
  endif()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVEX_TEST_BIN_DIR})
  target_compile_options(${name} PRIVATE ${ORVEX_WARNINGS})
  target_link_libraries(${name} PRIVATE Qt6::QuickTest Qt6::Qml Qt6::Quick ${ARG_LIBS} TestSupport)
  if(ARG_SOURCES)
    # A main of its own reads the folder through TestSupport::quickTestSourceDirectory.
    target_link_libraries(${name} PRIVATE QuickTestMain)
    orvex_tree_path_definitions(${name} QUICK_TEST_SOURCE_DIR ${input})
  else()
    target_compile_definitions(${name} PRIVATE QUICK_TEST_SOURCE_DIR="${input}")
  endif()
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ORVEX_TEST_SOURCE_PATH="${relative}")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_test(NAME ${name} COMMAND ${name} -input ${input})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;${ARG_ENVIRONMENT}")
endfunction()

# orvex_check_service_url(<cache variable>)
# Addresses of outside services compiled into the program: https, or plain
# http only on the loopback interface (the tests' local servers).
function(orvex_check_service_url variable)
  set(url "${${variable}}")
  if(url MATCHES "^https://[^/]+")
    return()
  endif()
  if(url MATCHES "^http://(127\\.0\\.0\\.1|localhost|\\[::1\\])(:[0-9]+)?(/.*)?$")
    return()
  endif()
  message(FATAL_ERROR "${variable} must be an https address, or http on the loopback interface: \"${url}\"")
endfunction()

set(ORVEX_FUZZ_BUILD_DIR ${CMAKE_SOURCE_DIR}/build-fuzz CACHE PATH "Where tools/fuzz builds the sanitized fuzz targets")

# orvex_add_fuzz_target(<name> SOURCES... LIBS... CORPUS <dir> [CI_SECONDS <s>])
# A fuzz target: a source that defines LLVMFuzzerTestOneInput (and may define
# LLVMFuzzerInitialize and orvexFuzzSeeds). In an ordinary build it is a
# program that runs every file of its corpus (seeds made by the project's
# own writers and the reproducers of faults once found) and is a CTest test;
# with ORVEX_FUZZ (clang) it is a libFuzzer program that tools/fuzz runs.
# CI_SECONDS bounds the mutations of its brief CI run (30 s by default), for
# a target whose every input is slow.
function(orvex_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS;TIMEOUT;CI_SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ORVEX_FUZZ AND NOT ORVEX_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_compile_options(${name} PRIVATE ${ORVEX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} FuzzSupport)
  if(ORVEX_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE FuzzDriver)
    if(NOT ARG_TIMEOUT)
      set(ARG_TIMEOUT 120)
    endif()
    add_test(NAME fuzz.${name} COMMAND ${name} ${ARG_CORPUS})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT ${ARG_TIMEOUT}
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    # The same target built by tools/fuzz with the sanitizers, run briefly;
    # skipped where that build was not made, required in CI.
    if(NOT ARG_CI_SECONDS)
      set(ARG_CI_SECONDS 30)
    endif()
    add_test(NAME fuzz.sanitized.${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tools/fuzz-run --ci ${name})
    set_tests_properties(fuzz.sanitized.${name} PROPERTIES LABELS fuzz TIMEOUT 600 SKIP_RETURN_CODE 77
                         ENVIRONMENT "ORVEX_FUZZ_BUILD_DIR=${ORVEX_FUZZ_BUILD_DIR};ORVEX_FUZZ_CI_SECONDS=${ARG_CI_SECONDS}")
  endif()
  # tools/fuzz finds each target's corpus here.
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus "${ARG_CORPUS}\n")
  if(NOT TARGET orvex_fuzzers)
    add_custom_target(orvex_fuzzers)
  endif()
  add_dependencies(orvex_fuzzers ${name})
endfunction()

# orvex_add_sanitized_program(<name> SOURCES... LIBS... CASES <case>...
#                             [ARGUMENTS <argument>...] [TIMEOUT <seconds>])
# A program that runs one real path end to end and fails on what it finds
# wrong, for a path whose faults only the sanitizers make plain. Only
# tools/fuzz builds it, with the libraries it already instruments for the
# fuzz targets; the ordinary build's CTest runs it once per case as
# sanitized.<name>.<case> (`<name> <case> <arguments>...`), skipped where
# that build was not made, required in CI.
function(orvex_add_sanitized_program name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;CASES;ARGUMENTS" ${ARGN})
  if(ORVEX_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/sanitized)
    target_compile_options(${name} PRIVATE ${ORVEX_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    if(NOT TARGET orvex_fuzzers)
      add_custom_target(orvex_fuzzers)
    endif()
    add_dependencies(orvex_fuzzers ${name})
  elseif(ORVEX_BUILD_TESTS)
    if(NOT ARG_TIMEOUT)
      set(ARG_TIMEOUT 300)
    endif()
    foreach(case ${ARG_CASES})
      add_test(NAME sanitized.${name}.${case}
               COMMAND bash ${CMAKE_SOURCE_DIR}/tools/fuzz-run --program ${name} ${case} ${ARG_ARGUMENTS})
      set_tests_properties(sanitized.${name}.${case} PROPERTIES LABELS fuzz TIMEOUT ${ARG_TIMEOUT}
                           SKIP_RETURN_CODE 77 ENVIRONMENT "ORVEX_FUZZ_BUILD_DIR=${ORVEX_FUZZ_BUILD_DIR}")
    endforeach()
  endif()
endfunction()

# Precompiled headers. Nearly every unit parses the same standard library and
# Qt headers (well over 100,000 lines each), so three owners compile them
# once per build: one for libraries and modules (-fPIC), one for programs
# (-fPIE), one for GoogleTest programs; every other target reuses the one
# that matches how it is compiled. orvex_use_precompiled_headers() runs last,
# over every target the tree defined.
option(ORVEX_PRECOMPILED_HEADERS "Compile the common headers once per build" ON)

function(orvex_make_precompiled_header_owners)
  if(NOT ORVEX_PRECOMPILED_HEADERS)
    return()
  endif()
  find_package(Qt6 6.11 REQUIRED COMPONENTS Core Gui Widgets Network Qml Quick)
  set(dir ${CMAKE_SOURCE_DIR}/cmake/pch)
  # Only the modules' include directories, not their definitions: GCC takes a
  # precompiled header only into units that define every macro it was made
  # with, and units link different sets of Qt modules (QT_GUI_LIB, ...).
  set(includes)
  foreach(module Core Gui Widgets Network Qml Quick)
    list(APPEND includes $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  # The generated header that includes the common one names it by its name
  # alone, so that its text, and with it the compiler-cache entries of the
  # precompiled header and of every unit that uses it, is the same in every
  # clone.
  foreach(header orvexpch orvextestpch)
    set(pch_${header} "<${header}.h$<ANGLE-R>")
  endforeach()
  add_library(OrvexPchLibrary STATIC ${dir}/pchlibrary.cpp)
  target_precompile_headers(OrvexPchLibrary PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${pch_orvexpch}>")
  add_executable(OrvexPchProgram ${dir}/pchowner.cpp)
  target_precompile_headers(OrvexPchProgram PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${pch_orvexpch}>")
  set(owners OrvexPchLibrary OrvexPchProgram)
  if(ORVEX_BUILD_TESTS)
    add_executable(OrvexPchTest ${dir}/pchowner.cpp)
    list(APPEND includes $<TARGET_PROPERTY:GTest::gtest,INTERFACE_INCLUDE_DIRECTORIES>
                         $<TARGET_PROPERTY:GTest::gmock,INTERFACE_INCLUDE_DIRECTORIES>)
    target_precompile_headers(OrvexPchTest PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${pch_orvextestpch}>")
    # Every test has GoogleTest's own definitions.
    target_compile_options(OrvexPchTest PRIVATE $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_OPTIONS>
                                                ${ORVEX_TEST_OPTIMIZATION})
    list(APPEND owners OrvexPchTest)
  endif()
  set_property(GLOBAL PROPERTY ORVEX_PCH_DIR ${dir})
  foreach(owner ${owners})
    target_include_directories(${owner} PRIVATE ${dir})
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTORCC OFF
                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
    target_include_directories(${owner} SYSTEM PRIVATE ${includes})
    # Every unit that links Qt has this one.
    target_compile_definitions(${owner} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    target_compile_options(${owner} PRIVATE ${ORVEX_WARNINGS})
    # Clang stamps a precompiled header with its inputs' times and reads them
    # again by their paths: without the stamps and with the inputs inside, a
    # header another clone made, served by the compiler cache, still loads
    # once that clone is gone.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(${owner} PRIVATE "SHELL:-Xclang -fno-pch-timestamp"
                                              "SHELL:-Xclang -fmodules-embed-all-files")
    endif()
  endforeach()
  # The programs are linked with Qt's file alone, which brings no definitions.
  target_link_libraries(OrvexPchProgram PRIVATE $<TARGET_FILE:Qt6::Core>)
  if(TARGET OrvexPchTest)
    target_link_libraries(OrvexPchTest PRIVATE $<TARGET_FILE:Qt6::Core>)
  endif()
endfunction()

function(orvex_collect_targets out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child ${children})
    orvex_collect_targets(childTargets ${child})
    list(APPEND targets ${childTargets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# True when <target> links a Qt module, directly or through our own targets:
# only those units have the definitions the precompiled headers were made with.
function(orvex_links_qt out target)
  get_property(known GLOBAL PROPERTY ORVEX_LINKS_QT_${target} SET)
  if(known)
    get_property(answer GLOBAL PROPERTY ORVEX_LINKS_QT_${target})
    set(${out} ${answer} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY ORVEX_LINKS_QT_${target} FALSE)
  set(answer FALSE)
  get_target_property(type ${target} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  foreach(link ${links})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "^Qt6?::")
      set(answer TRUE)
      break()
    endif()
    if(TARGET ${link})
      get_target_property(imported ${link} IMPORTED)
      if(NOT imported)
        orvex_links_qt(child ${link})
        if(child)
          set(answer TRUE)
          break()
        endif()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY ORVEX_LINKS_QT_${target} ${answer})
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

function(orvex_use_precompiled_headers)
  if(NOT ORVEX_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(pchdir GLOBAL PROPERTY ORVEX_PCH_DIR)
  orvex_compiled_targets(targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(sources ${target} SOURCES)
    orvex_links_qt(qt ${target})
    if(NOT sources OR NOT qt)
      continue()
    endif()
    if(type STREQUAL "EXECUTABLE")
      get_target_property(test ${target} ORVEX_TEST_PROGRAM)
      if(TARGET OrvexPchTest AND test)
        set(owner OrvexPchTest)
      else()
        set(owner OrvexPchProgram)
      endif()
    else()
      set(owner OrvexPchLibrary)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${owner})
    target_include_directories(${target} PRIVATE ${pchdir})
  endforeach()
endfunction()

# Moc only where it has work. AUTOMOC is on for every target, but most
# targets declare no Qt meta-object: their moc step still runs and their
# empty mocs_compilation.cpp is still compiled with a precompiled header
# (about 2 s of processor time each). orvex_drop_idle_automoc() turns
# AUTOMOC off for a target when none of the files AUTOMOC would look at (its
# C++ sources and the headers beside them of the same name) names a moc macro,
# Q_PLUGIN_METADATA or moc output. QML modules keep it (their type
# registration reads moc's metatypes), as do targets with generated or
# unresolvable sources, which cannot be read at configure time.
function(orvex_automoc_needed out target)
  set(${out} TRUE PARENT_SCOPE)
  get_target_property(uri ${target} QT_QML_MODULE_URI)
  if(uri)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(macros ${target} AUTOMOC_MACRO_NAMES)
  if(NOT macros)
    set(macros Q_OBJECT Q_GADGET Q_NAMESPACE)
  endif()
  list(APPEND macros Q_PLUGIN_METADATA Q_GADGET_EXPORT Q_NAMESPACE_EXPORT Q_ENUM_NS)
  list(REMOVE_DUPLICATES macros)
  list(JOIN macros "|" pattern)
  # A macro anywhere (even in a comment) or moc output included by name.
  set(pattern "(${pattern})|moc_[^\"> \t]*\\.cpp|\\.moc[\">]")
  set(headerExtensions h hh h++ hm hpp hxx in txx)
  set(files)
  foreach(source ${sources})
    if(source MATCHES "\\$<")
      return()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    get_source_file_property(generated ${path} TARGET_DIRECTORY ${target} GENERATED)
    if(generated OR NOT EXISTS ${path})
      return()
    endif()
    get_filename_component(ext ${path} LAST_EXT)
    string(TOLOWER "${ext}" ext)
    if(ext MATCHES "^\\.(cpp|cc|cxx|c\\+\\+|mm)$")
      list(APPEND files ${path})
      get_filename_component(base ${path} NAME_WLE)
      get_filename_component(parent ${path} DIRECTORY)
      foreach(suffix "" "_p")
        foreach(headerExtension ${headerExtensions})
          if(EXISTS ${parent}/${base}${suffix}.${headerExtension})
            list(APPEND files ${parent}/${base}${suffix}.${headerExtension})
          endif()
        endforeach()
      endforeach()
    elseif(ext MATCHES "^\\.(h|hh|h\\+\\+|hm|hpp|hxx|in|txx)$")
      list(APPEND files ${path})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  foreach(file ${files})
    file(STRINGS ${file} hits REGEX "${pattern}" LIMIT_COUNT 1)
    if(hits)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

function(orvex_drop_idle_automoc)
  orvex_collect_targets(targets ${CMAKE_SOURCE_DIR})
  foreach(target ${targets})
    get_target_property(imported ${target} IMPORTED)
    get_target_property(automoc ${target} AUTOMOC)
    get_target_property(type ${target} TYPE)
    if(imported OR NOT automoc OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    orvex_automoc_needed(needed ${target})
    if(NOT needed)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
      if(ORVEX_REPORT_AUTOMOC)
        message(STATUS "AUTOMOC off: ${target}")
      endif()
    endif()
  endforeach()
endfunction()

# Qt gives every static QML plugin an object library (<plugin>_init) whose one
# generated file names the plugin for Q_IMPORT_PLUGIN; its one Qt header is in
# the precompiled ones, and parsed on its own it cost as much as a small
# library. (Its moc step stays: Qt's type information of the plugin reads it.)
function(orvex_lighten_plugin_imports)
  orvex_collect_targets(targets ${CMAKE_SOURCE_DIR})
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "OBJECT_LIBRARY" OR NOT target MATCHES "plugin_init$")
      continue()
    endif()
    if(ORVEX_PRECOMPILED_HEADERS)
      target_precompile_headers(${target} REUSE_FROM OrvexPchLibrary)
    endif()
  endforeach()
endfunction()
