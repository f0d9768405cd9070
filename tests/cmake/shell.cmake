# Tests of the shell.

# File names, recent files and the save steps: one program from every tests/unit/shell/*.cpp.
file(GLOB shell_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/shell/*.cpp)
if(shell_tests)
    qx_add_unit_test(test_shell SOURCES ${shell_tests} LIBS qxshell_core)
endif()

# Files on a real file system under Wine. The full-disk case runs again as its own ctest test,
# on a small filesystem mounted around it.
if(WIN32)
    qx_add_unit_test(test_file_io SOURCES wine/test_file_io.cpp LIBS qxshell_files_win)
    set(qx_small_disk ${CMAKE_BINARY_DIR}/small-disk)
    add_test(NAME small_disk_mount COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wine/small_disk.sh mount ${qx_small_disk})
    add_test(NAME small_disk_unmount COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wine/small_disk.sh umount ${qx_small_disk})
    set_tests_properties(small_disk_mount PROPERTIES FIXTURES_SETUP qx_small_disk)
    set_tests_properties(small_disk_unmount PROPERTIES FIXTURES_CLEANUP qx_small_disk)
    add_test(NAME test_file_io_full_disk COMMAND test_file_io --gtest_filter=FullDisk.*)
    set_tests_properties(test_file_io_full_disk PROPERTIES FIXTURES_REQUIRED qx_small_disk
                         ENVIRONMENT "QX_SMALL_DISK=Z:${qx_small_disk}")
endif()

# The toolbar strip and the icons, loaded from the resources as the frame loads them.
if(WIN32)
    qx_add_unit_test(test_pictures SOURCES wine/test_pictures.cpp ${QX_IDE_RESOURCES})
    target_link_libraries(test_pictures PRIVATE comctl32)
endif()

# The frame and document windows of the real IDE, under Wine.
if(WIN32)
    qx_add_unit_test(test_shell_window WINDOWS SOURCES wine/test_shell_window.cpp ${QX_IDE_RESOURCES} LIBS qxshell_win)
    # A program that reports how it was started, for the launch tests.
    add_executable(args_probe wine/args_probe.cpp)
    add_dependencies(test_shell_window args_probe qxcon)
    # The options property sheet on the running IDE.
    qx_add_unit_test(test_options_sheet WINDOWS SOURCES wine/test_options_sheet.cpp ${QX_IDE_RESOURCES}
                     LIBS qxshell_win)
endif()

# End to end: QXIDE.EXE driven with xdotool on the test display; the screenshot stays in the tree.
if(WIN32)
    add_test(NAME e2e_ide_scenario
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/ide_scenario.sh $<TARGET_FILE:qxide>
                     ${PROJECT_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix
                     ${CMAKE_BINARY_DIR}/ide-two-documents.png)
    set_tests_properties(e2e_ide_scenario PROPERTIES RUN_SERIAL TRUE TIMEOUT 240)
endif()

# The compiler's command line and the reading of its log.
file(GLOB build_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/build/*.cpp)
if(build_tests)
    qx_add_unit_test(test_build SOURCES ${build_tests} LIBS qxbuild_core)
endif()
