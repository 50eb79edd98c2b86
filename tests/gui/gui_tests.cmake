# gui_tests: the window, its dialogs and the painting, driven headless (offscreen platform).
find_package(Qt6 COMPONENTS Test REQUIRED)
add_executable(gui_tests
  gui/all_solutions_test.cpp
  gui/browse_packings_test.cpp
  gui/dialogs_test.cpp
  gui/drop_test.cpp
  gui/fill_order_menu_test.cpp
  gui/freepattern_window_test.cpp
  gui/help_test.cpp
  gui/hex_paint_test.cpp
  gui/identity_test.cpp
  gui/mainwindow_test.cpp
  gui/pack_constrained_menu_test.cpp
  gui/pieces_view_test.cpp
  gui/print_test.cpp
  gui/view_menu_test.cpp
  gui/workflow_test.cpp
  gui/zoom_test.cpp
  gui/gui_main.cpp)
target_link_libraries(gui_tests PRIVATE korvallo_gui korvallo_testsupport Qt6::Test GTest::gtest
                      korvallo_warnings)
target_include_directories(gui_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/gui")
# The about box must name the version being built.
target_compile_definitions(gui_tests PRIVATE KORVALLO_VERSION="${PROJECT_VERSION}"
                           KORVALLO_EXAMPLES="${PROJECT_SOURCE_DIR}/examples"
                           KORVALLO_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
                           KORVALLO_BUILD_GUIDE="${KORVALLO_BUILD_GUIDE}")
# The help test opens the guide's HTML as the build makes it.
if(TARGET korvallo_guide)
  add_dependencies(gui_tests korvallo_guide)
endif()
set_target_properties(gui_tests PROPERTIES AUTOMOC ON)
gtest_discover_tests(gui_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The pictures of the window for the README and the user guide (scripts/screenshot). It
# answers the window's dialogs with the scripted dialogs of the tests.
add_executable(korvallo-screenshot tools/screenshot_main.cpp)
target_link_libraries(korvallo-screenshot PRIVATE korvallo_gui korvallo_testsupport Qt6::Test
                      korvallo_warnings)
set_target_properties(korvallo-screenshot PROPERTIES AUTOMOC ON)

# The window under a real window manager (its class and icon, un-maximising): the program
# itself on Xvfb with openbox, which the script starts and stops. Exit code 77 is a skip, for
# a machine without Xvfb.
add_test(NAME gui.unmaximise_under_a_window_manager
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/gui/unmaximise_test.sh $<TARGET_FILE:korvallo>
          ${CMAKE_BINARY_DIR}/gui/unmaximise ${PROJECT_SOURCE_DIR}/data/org.korvallo.Korvallo.desktop)
set_tests_properties(gui.unmaximise_under_a_window_manager
                     PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
