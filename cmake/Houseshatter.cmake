# Shared build rules. Each engine module, the game and the app are shared libraries so that the
# static registration of component classes always runs (static archives would drop them).

set(HS_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports impossible overlaps inside std::string at -O3 (its bug 105329).
  list(APPEND HS_WARNINGS -Wno-restrict)
endif()
if(HS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
add_link_options(-Wl,--no-as-needed)

# hs_library(<name> [DEPS <targets...>])
# Builds every .cpp under the current folder into a shared library; headers are included as
# "engine/<module>/X.h" from the repository root.
function(hs_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # Header-only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${HS_WARNINGS})
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# hs_test(<name> [DEPS <targets...>])
# One GoogleTest executable from the .cpp files of the current folder.
function(hs_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT TARGET ${dep})
      return()  # its module is left out of this build tree (HS_MODULES)
    endif()
  endforeach()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${HS_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE HS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt.
function(hs_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# hs_require_program(<var> <program> <package> <why>)
# Finds a tool the tests need and stops the configure when it is missing, so that no test is
# dropped without a word.
function(hs_require_program var program package why)
  find_program(${var} ${program})
  if(NOT ${var})
    message(FATAL_ERROR "${program} not found: ${why}. Install the Debian package ${package} "
                        "(bash tools/setup.sh does), or configure with -DHS_BUILD_TESTS=OFF.")
  endif()
endfunction()
