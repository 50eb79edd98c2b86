# The rendering check of the SVG export decodes rsvg-convert's PNG output with libpng.
find_package(PNG)
if(PNG_FOUND AND TARGET render_tests)
  target_link_libraries(render_tests PRIVATE PNG::PNG)
  target_compile_definitions(render_tests PRIVATE KORVALLO_HAVE_PNG=1)
endif()
