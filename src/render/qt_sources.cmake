# korvallo_render: the painting half of render/ (QPainter), on top of the core.
file(GLOB render_qt_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/render/*_paint.cpp")
add_library(korvallo_render STATIC ${render_qt_sources})
target_link_libraries(korvallo_render PUBLIC korvallo_core Qt6::Gui PRIVATE korvallo_warnings)
set_target_properties(korvallo_render PROPERTIES AUTOMOC ON)
# TSolution has a field named `slots`; Qt's keyword macros would swallow it.
target_compile_definitions(korvallo_render PUBLIC QT_NO_KEYWORDS)
