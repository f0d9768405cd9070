# Build helpers shared by every folder.

# Native test builds check memory and undefined behaviour; the shipped programs and the
# benchmarks are built without, so their figures are real.
option(QX_SANITIZE "Build native tests with AddressSanitizer and UndefinedBehaviorSanitizer" ON)
set(QX_USE_SANITIZERS OFF)
if(NOT WIN32 AND QX_SANITIZE)
    set(QX_USE_SANITIZERS ON)
endif()

# A fuzzing tree (clang, scripts/fuzz-*): every source is instrumented for libFuzzer and built with
# the sanitizers, and the fuzz targets get libFuzzer's own main.
option(QX_FUZZ "Build the fuzz targets as libFuzzer programs (needs clang)" OFF)
if(QX_FUZZ)
    set(QX_USE_SANITIZERS OFF)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32)
    # GoogleTest cross-builds from the Debian source package.
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
    find_package(GTest REQUIRED)
    find_package(benchmark REQUIRED)
endif()
include(GoogleTest)

# qx_portable_library(NAME SOURCES...): a static library of portable code. With sanitizers on,
# NAME_checked is the same sources built with them, for the tests.
function(qx_portable_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    if(QX_USE_SANITIZERS)
        add_library(${name}_checked STATIC ${ARGN})
        target_include_directories(${name}_checked PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
        target_compile_options(${name}_checked PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
        target_link_options(${name}_checked PUBLIC -fsanitize=address,undefined)
    endif()
endfunction()

# The library a test links: the checked build of a portable library where there is one.
function(qx_test_library out name)
    if(TARGET ${name}_checked)
        set(${out} ${name}_checked PARENT_SCOPE)
    else()
        set(${out} ${name} PARENT_SCOPE)
    endif()
endfunction()

# The same for a list of libraries.
function(qx_test_libraries out)
    set(libs)
    foreach(lib IN LISTS ARGN)
        qx_test_library(checked ${lib})
        list(APPEND libs ${checked})
    endforeach()
    set(${out} ${libs} PARENT_SCOPE)
endfunction()

# qx_subsystem_core(NAME [LIBS libs...]): a subsystem's portable library from every *.cpp of the
# current folder that does not end in _win, linked with LIBS (their checked builds for its
# checked build). Headers are named by their folder under ide/ ("editor/editor.h").
function(qx_subsystem_core name)
    cmake_parse_arguments(S "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "_win\\.cpp$")
    qx_portable_library(${name} ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/ide)
    target_link_libraries(${name} PUBLIC ${S_LIBS})
    if(TARGET ${name}_checked)
        qx_test_libraries(checked_libs ${S_LIBS})
        target_include_directories(${name}_checked PUBLIC ${PROJECT_SOURCE_DIR}/ide)
        target_link_libraries(${name}_checked PUBLIC ${checked_libs})
    endif()
endfunction()

# qx_subsystem_win(NAME [LIBS libs...]): in the win32 tree, a subsystem's window side from every
# *_win.cpp of the current folder, linked with LIBS.
function(qx_subsystem_win name)
    cmake_parse_arguments(S "" "" "LIBS" ${ARGN})
    if(NOT WIN32)
        return()
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_win.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/ide)
    target_link_libraries(${name} PUBLIC ${S_LIBS})
endfunction()

# qx_add_unit_test(NAME [WINDOWS] SOURCES... LIBS libs...): a GoogleTest program, registered test
# by test. Under Wine the list of tests is read when ctest runs, inside the harness's Wine
# session. A WINDOWS program runs as one ctest test, alone: its cases share the display's
# keyboard focus and clipboard with every other window, and back-to-back window processes
# under Wine wait for each other's windows to go. Under Wine the programs run through
# scripts/wine-gtest, which judges a run by the program's own results when Wine's loader crashes
# as the process ends.
function(qx_add_unit_test name)
    cmake_parse_arguments(T "WINDOWS" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    qx_test_libraries(libs ${T_LIBS})
    if(WIN32)
        target_link_libraries(${name} PRIVATE ${libs} gtest gtest_main)
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
                              "${PROJECT_SOURCE_DIR}/scripts/wine-gtest;${CMAKE_BINARY_DIR}/wineprefix")
        set(mode PRE_TEST)
    else()
        target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gtest_main)
        set(mode POST_BUILD)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    if(T_WINDOWS)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE ENVIRONMENT "QX_FIXTURES=${QX_FIXTURE_DIR}")
        return()
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE ${mode} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QX_FIXTURES=${QX_FIXTURE_DIR}")
endfunction()
