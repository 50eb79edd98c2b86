# The rendering check of the SVG export decodes rsvg-convert's PNG output with libpng.
find_package(PNG)
if(PNG_FOUND AND TARGET render_tests)
  target_link_libraries(render_tests PRIVATE PNG::PNG)
  target_compile_definitions(render_tests PRIVATE KORVALLO_HAVE_PNG=1)
endif()

# The gallery page in a real browser: gallery_page writes the page of a small listing, the
# script drives headless Chromium through chromedriver (W3C WebDriver, Python's standard
# library) and clicks it. `ctest -L browser` runs it alone. Exit code 77 is a skip, for a
# machine without Chromium; scripts/install-deps installs it.
add_executable(gallery_page ${CMAKE_CURRENT_LIST_DIR}/gallery_page_main.cpp)
target_link_libraries(gallery_page PRIVATE korvallo_core korvallo_warnings)
# Debian's python3 first: the script needs nothing beyond the standard library.
find_program(KORVALLO_PYTHON3 python3 HINTS /usr/bin)
if(KORVALLO_PYTHON3)
  add_test(NAME render.gallery_in_a_browser
    COMMAND ${KORVALLO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/gallery_browser_test.py
            $<TARGET_FILE:gallery_page> ${CMAKE_BINARY_DIR}/render/gallery_browser)
else()
  add_test(NAME render.gallery_in_a_browser
    COMMAND ${CMAKE_COMMAND} -E echo "python3 is missing (scripts/install-deps installs it)")
  set_tests_properties(render.gallery_in_a_browser PROPERTIES WILL_FAIL TRUE)
endif()
set_tests_properties(render.gallery_in_a_browser
                     PROPERTIES LABELS browser SKIP_RETURN_CODE 77 TIMEOUT 300)
