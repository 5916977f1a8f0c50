# The test support library (window fixture, pixels, servers, files, images),
# made once for the tests and the benchmarks, whichever asks first.
if(NOT TARGET pw_test_support)
  find_package(GTest REQUIRED)
  file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_library(pw_test_support STATIC ${support_sources})
  target_include_directories(pw_test_support PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(pw_test_support PUBLIC tarn GTest::gtest GTest::gmock)
  # the outline-font tests read the fonts from the build's res/
  add_dependencies(pw_test_support resources)
endif()
