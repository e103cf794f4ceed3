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
# Each module is a shared library: without this every call between functions of one library
# goes through the PLT and none of them is inlined, in case another library replaced it.
# Nothing here is meant to be replaced (one definition of each symbol across the libraries).
add_compile_options(-fno-semantic-interposition)

# Include walls. Headers are included as "<folder>/X.h" from the repository root, but no target
# sees the root itself: a library reaches its own folder whole (detail/ too) and, through what it
# links, only the public headers of the libraries below it, staged as links in the build tree. So
# engine/ cannot include game/ or app/, a module cannot include a module it does not link, and
# nobody outside a module can include its detail/.
set(HS_INCLUDE_STAGE ${CMAKE_BINARY_DIR}/hs_include)

# hs_stage_headers(<target> <folder> <scope>)
# Stages <folder>'s headers, detail/ left out, as the <scope> (PUBLIC or INTERFACE) include folder
# of <target>, and for a PUBLIC scope the whole folder as its private one.
function(hs_stage_headers target folder scope)
  set(public ${HS_INCLUDE_STAGE}/public/${target})
  file(REMOVE_RECURSE ${public})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${folder}
       ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  foreach(header IN LISTS headers)
    if(header MATCHES "(^|/)detail/")
      continue()
    endif()
    get_filename_component(dir ${public}/${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${public}/${folder}/${header} SYMBOLIC)
  endforeach()
  if(scope STREQUAL "INTERFACE")
    target_include_directories(${target} INTERFACE ${public})
    return()
  endif()
  set(private ${HS_INCLUDE_STAGE}/private/${target})
  get_filename_component(parent ${private}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${private}/${folder} SYMBOLIC)
  target_include_directories(${target} PRIVATE ${private} INTERFACE ${public})
endfunction()

# The folders only tests and benchmarks include from ("tests/…", "bench/…").
set(HS_HARNESS_INCLUDE ${HS_INCLUDE_STAGE}/harness)
foreach(folder tests bench)
  file(MAKE_DIRECTORY ${HS_HARNESS_INCLUDE})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${HS_HARNESS_INCLUDE}/${folder} SYMBOLIC)
endforeach()

# hs_library(<name> [DEPS <targets...>])
# Builds every .cpp under the current folder into a shared library; headers are included as
# "engine/<module>/X.h" from the repository root (see the include walls above).
function(hs_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # Header-only so far.
    add_library(${name} INTERFACE)
    hs_stage_headers(${name} ${folder} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} SHARED ${srcs})
  hs_stage_headers(${name} ${folder} PUBLIC)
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
  target_include_directories(${name} PRIVATE ${HS_HARNESS_INCLUDE})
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
