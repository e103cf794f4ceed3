# Every outside library comes from Debian packages (tools/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Bullet's CONFIG file is broken on Debian: use pkg-config.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Recast/Detour ships neither CMake config nor pkg-config.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
add_library(hs_recast INTERFACE)
target_include_directories(hs_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(hs_recast INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})

find_package(SDL2 CONFIG REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(SQLite3 REQUIRED)

if(HS_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(HS_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
