# Tests of printing.

# The heading, the range and the page layout: one program from every tests/unit/print/*.cpp.
file(GLOB print_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/print/*.cpp)
if(print_tests)
    qx_add_unit_test(test_print SOURCES ${print_tests} LIBS qxprint_core)
endif()

# The whole job under Wine on a real printer: a private CUPS scheduler with a PDF queue
# (scripts/print-queue), PRINTDRIVER.EXE printing through the real dialogs, and the PDF files
# read back with pdftotext.
if(WIN32)
    add_executable(print_driver wine/print_driver_win.cpp ${QX_IDE_RESOURCES})
    target_link_libraries(print_driver PRIVATE qxprint_win)
    set_target_properties(print_driver PROPERTIES OUTPUT_NAME PRINTDRIVER SUFFIX .EXE)
endif()
if(WIN32)
    add_test(NAME print_queue
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wine/print_queue.sh $<TARGET_FILE:print_driver>
                     ${PROJECT_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix
                     ${CMAKE_BINARY_DIR}/print-test)
    set_tests_properties(print_queue PROPERTIES RUN_SERIAL TRUE TIMEOUT 600)
endif()

# End to end: Ctrl+P and Return in QXIDE.EXE, driven with xdotool, print to the PDF queue.
if(WIN32)
    add_test(NAME e2e_print_scenario
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/print_scenario.sh $<TARGET_FILE:qxide>
                     ${PROJECT_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix
                     ${CMAKE_BINARY_DIR}/print-e2e)
    set_tests_properties(e2e_print_scenario PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
endif()
