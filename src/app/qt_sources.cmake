# korvallo_gui: the window half of app/ and the editor window of pattern/ (Qt Widgets and
# PrintSupport); `korvallo` is the desktop program on top of it.
set(gui_sources "")
foreach(folder app pattern)
  file(GLOB folder_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS folder_sources)
    get_filename_component(name "${source}" NAME)
    if(name MATCHES "${KORVALLO_QT_FILE_REGEX}" AND NOT name MATCHES "main\\.cpp$")
      list(APPEND gui_sources "${source}")
    endif()
  endforeach()
endforeach()

add_library(korvallo_gui STATIC ${gui_sources})
target_link_libraries(korvallo_gui PUBLIC korvallo_render Qt6::Widgets Qt6::PrintSupport
                      PRIVATE korvallo_warnings)
set_target_properties(korvallo_gui PROPERTIES AUTOMOC ON)

add_executable(korvallo "${CMAKE_CURRENT_SOURCE_DIR}/app/main.cpp")
target_link_libraries(korvallo PRIVATE korvallo_gui korvallo_warnings)
set_target_properties(korvallo PROPERTIES AUTOMOC ON)

# The picture of the main window after a packing, for the README (scripts/screenshot).
add_executable(korvallo-screenshot "${CMAKE_CURRENT_SOURCE_DIR}/app/screenshot_main.cpp")
target_link_libraries(korvallo-screenshot PRIVATE korvallo_gui korvallo_warnings)
set_target_properties(korvallo-screenshot PROPERTIES AUTOMOC ON)
