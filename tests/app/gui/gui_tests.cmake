# gui_tests: the window, its dialogs and the painting, driven headless (offscreen platform).
find_package(Qt6 COMPONENTS Test REQUIRED)
file(GLOB gui_test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/app/gui/*_test.cpp")
add_executable(gui_tests ${gui_test_sources} "${CMAKE_CURRENT_SOURCE_DIR}/app/gui/gui_main.cpp")
target_link_libraries(gui_tests PRIVATE korvallo_gui korvallo_testsupport Qt6::Test GTest::gtest
                      korvallo_warnings)
target_include_directories(gui_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/app/gui")
set_target_properties(gui_tests PROPERTIES AUTOMOC ON)
gtest_discover_tests(gui_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
