# SPDX-License-Identifier: GPL-3.0-or-later
# One library per source folder: every .cpp of the folder, so adding a file needs no edit here.
function(ts_folder_library name)
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LINKS})
endfunction()

# One GoogleTest program per test folder; LINKS are the libraries under test. MESSAGES viewer or
# painter gives every test that program's message titles and icons (tests/common).
# A folder with its own main.cpp (GUI tests) links gtest without gtest_main. Every test program
# works in a scratch folder of its own, removed when it ends (tests/common/scratch.h).
function(ts_test_folder name)
  cmake_parse_arguments(A "" "MESSAGES" "LINKS;ENV" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND srcs ${CMAKE_SOURCE_DIR}/tests/common/scratch.cpp)
  if(A_MESSAGES)
    list(APPEND srcs ${CMAKE_SOURCE_DIR}/tests/common/program_messages.cpp)
  endif()
  add_executable(${name} ${srcs})
  if(A_MESSAGES STREQUAL "painter")
    target_compile_definitions(${name} PRIVATE TS_PAINTER_MESSAGES)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LINKS} GTest::gtest GTest::gmock)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE TS_DATA_DIR="${TS_DATA_DIR}"
    TS_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${A_ENV}")
endfunction()
