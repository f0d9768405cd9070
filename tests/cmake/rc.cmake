# Tests of the stand-in resource compiler: its rules natively (and under Wine), and in the win32
# tree RC.EXE itself against windres run directly.
qx_add_unit_test(test_rc SOURCES ${CMAKE_CURRENT_LIST_DIR}/../unit/rc/test_rc_tool.cpp LIBS qxrc_core)

if(WIN32)
    add_test(NAME rc_stand_in_agrees_with_windres
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/../wine/rc_agree.sh $<TARGET_FILE:qxrc> ${QX_WINDRES}
                     ${CMAKE_CURRENT_LIST_DIR}/../fixtures/res
                     ${PROJECT_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
endif()
