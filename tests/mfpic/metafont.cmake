# METAFONT check of zenkett's output: compiles it with mf and our
# graphbase.mf and compares the rendered characters with the strokes.
# Needs mf-nowin (texlive-binaries) with the plain base (texlive-base);
# without them the test skips.
find_program(METAFONT_PROGRAM NAMES mf-nowin mf)
if(NOT METAFONT_PROGRAM)
  message(WARNING "METAFONT not found: the METAFONT output test will skip")
endif()

add_executable(mfpic_metafont_test
  ${CMAKE_CURRENT_LIST_DIR}/metafont_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/metafont_gf_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/metafont_picture.cpp)
target_link_libraries(mfpic_metafont_test PRIVATE test_runner GTest::gtest_main)
target_compile_definitions(mfpic_metafont_test PRIVATE
  METAFONT_PROGRAM="${METAFONT_PROGRAM}"
  GRAPHBASE_DIR="${PROJECT_SOURCE_DIR}/mfpic"
  MFPIC_FIXTURE_DIR="${CMAKE_CURRENT_LIST_DIR}"
  TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
if(TARGET zenkett)
  target_compile_definitions(mfpic_metafont_test PRIVATE ZENKETT_PATH="$<TARGET_FILE:zenkett>")
  add_dependencies(mfpic_metafont_test zenkett)
endif()
gtest_discover_tests(mfpic_metafont_test)
