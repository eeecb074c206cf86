# Helpers that keep every area's CMakeLists.txt a few lines long.

# GCC 12 at -O3 reports impossible std::string copy sizes (stringop-overflow) inside libstdc++;
# it stays a warning so an optimised build is not stopped by it.
set(VELMORA_WARNINGS -Wall -Wextra -Werror -Wno-error=deprecated-declarations
    $<$<CXX_COMPILER_ID:GNU>:-Wno-error=stringop-overflow>)

# The Qt core set every file uses; compiled once per target.
function(velmora_pch target)
    target_precompile_headers(${target} PRIVATE
        <QString> <QStringList> <QList> <QHash> <QObject> <QByteArray> <QDateTime>
        <memory> <optional> <string> <vector> <functional> <variant>)
endfunction()

# velmora_area(<name> DIRS <folders under app/> [DEPS <targets>])
# One static library per area of app/, made of every .cpp/.h in the listed folders (recursively).
# Areas link only the areas they build on, so a test builds only what it needs.
function(velmora_area name)
    cmake_parse_arguments(A "" "" "DIRS;FILES;DEPS;EXCLUDE" ${ARGN})
    set(sources)
    foreach(file IN LISTS A_FILES)
        list(APPEND sources ${CMAKE_SOURCE_DIR}/app/${file})
    endforeach()
    foreach(dir IN LISTS A_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${CMAKE_SOURCE_DIR}/app/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/app/${dir}/*.h
            ${CMAKE_SOURCE_DIR}/app/${dir}/*.inc ${CMAKE_SOURCE_DIR}/app/${dir}/*.qrc)
        list(APPEND sources ${found})
    endforeach()
    foreach(ex IN LISTS A_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ex}")
    endforeach()
    if(NOT sources)
        # An area whose folders are still empty builds as an empty library.
        set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${placeholder} "")
        set(sources ${placeholder})
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/app)
    target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
    target_compile_definitions(${name} PUBLIC QT_NO_CONTEXTLESS_CONNECT QT_NO_KEYWORDS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
    velmora_pch(${name})
endfunction()

# velmora_test(<name> SOURCES <files> DEPS <targets>)
# One test executable per area, run through CTest with the zone and platform the tests assume.
function(velmora_test name)
    cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
    target_link_libraries(${name} PRIVATE velmora_test_support velmora_test_main GTest::gmock ${T_DEPS})
    velmora_pch(${name})
    include(GoogleTest)
    gtest_discover_tests(${name}
        PROPERTIES ENVIRONMENT "TZ=Europe/Helsinki;QT_QPA_PLATFORM=offscreen;VELMORA_TEST=1"
        DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
endfunction()

# velmora_bench(<name> SOURCES <files> DEPS <targets>)
function(velmora_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
    target_link_libraries(${name} PRIVATE velmora_bench_main ${B_DEPS})
endfunction()

# Subfolders holding a CMakeLists.txt are picked up without editing the parent.
function(velmora_add_subdirectories)
    file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(NOT child STREQUAL "support" AND IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
