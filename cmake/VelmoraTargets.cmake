# Helpers that keep every area's CMakeLists.txt a few lines long.

# GCC 12 at -O3 reports impossible std::string copy sizes (stringop-overflow) inside libstdc++;
# it stays a warning so an optimised build is not stopped by it.
set(VELMORA_WARNINGS -Wall -Wextra -Werror -Wno-error=deprecated-declarations
    $<$<CXX_COMPILER_ID:GNU>:-Wno-error=stringop-overflow>)

# The Qt core set every file uses, compiled once for the whole build: a header compiled per
# target cost about 120 MB of disk and several seconds of compiling for each of ~95 targets.
# Every target shares the flags the header depends on (warnings, PIC, the Qt definitions below).
add_library(velmora_pch_base STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_base.cpp)
target_compile_options(velmora_pch_base PRIVATE ${VELMORA_WARNINGS})
target_compile_definitions(velmora_pch_base PUBLIC QT_NO_CONTEXTLESS_CONNECT QT_NO_KEYWORDS)
target_link_libraries(velmora_pch_base PUBLIC Qt6::Core)
set_target_properties(velmora_pch_base PROPERTIES AUTOMOC OFF)
target_precompile_headers(velmora_pch_base PRIVATE
    <QString> <QStringList> <QList> <QHash> <QObject> <QByteArray> <QDateTime>
    <memory> <optional> <string> <vector> <functional> <variant>)

function(velmora_pch target)
    target_precompile_headers(${target} REUSE_FROM velmora_pch_base)
endfunction()

# The layers from the bottom up. A target links targets of lower layers, and targets of its own
# layer only where velmora_same_layer_links allows it (tools/check_layering.py).
set(VELMORA_LAYERS core models stores query features kit views shell)

# velmora_area(<name> LAYER <layer> DIRS <folders under app/> [DEPS <targets>])
# One static library per area of app/, made of every .cpp/.h in the listed folders (recursively).
# Areas link only the areas they build on, so a test builds only what it needs.
function(velmora_area name)
    cmake_parse_arguments(A "" "LAYER" "DIRS;FILES;DEPS;EXCLUDE" ${ARGN})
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
    velmora_layered(${name} "${A_LAYER}")
endfunction()

# velmora_layered(<target> <layer>): the layering check reads the target's sources and links.
function(velmora_layered target layer)
    set_property(GLOBAL APPEND PROPERTY VELMORA_LAYERED_TARGETS ${target})
    set_property(TARGET ${target} PROPERTY VELMORA_LAYER "${layer}")
endfunction()

# velmora_same_layer_links("<target>: <targets of its layer it may link>" ...): the one list of
# links within a layer. Each is a choice; a new one is added here on purpose.
function(velmora_same_layer_links)
    set_property(GLOBAL APPEND PROPERTY VELMORA_SAME_LAYER_LINKS ${ARGN})
endfunction()

# Writes <file>: every layered target with its sources under the source tree and its link
# libraries, plus what the imported libraries they link pull in, for tools/check_layering.py.
function(velmora_write_layering_listing file)
    get_property(layered GLOBAL PROPERTY VELMORA_LAYERED_TARGETS)
    set(targets "")
    set(pending "")
    foreach(target IN LISTS layered)
        get_target_property(sources ${target} SOURCES)
        get_target_property(dir ${target} SOURCE_DIR)
        list(FILTER sources EXCLUDE REGEX "[$]<")
        set(rows "")
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
            cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${source} NORMALIZE inside)
            cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${source} NORMALIZE generated)
            if(inside AND NOT generated)
                file(RELATIVE_PATH source ${CMAKE_SOURCE_DIR} ${source})
                list(APPEND rows "\"${source}\"")
            endif()
        endforeach()
        get_target_property(links ${target} LINK_LIBRARIES)
        if(NOT links)
            set(links "")
        endif()
        list(FILTER links EXCLUDE REGEX "[$<>]")
        list(APPEND pending ${links})
        list(TRANSFORM links REPLACE "^(.+)$" "\"\\1\"")
        list(JOIN rows ", " rows)
        list(JOIN links ", " links)
        get_target_property(layer ${target} VELMORA_LAYER)
        list(APPEND targets "    \"${target}\": {\"layer\": \"${layer}\", \"links\": [${links}], \"sources\": [${rows}]}")
    endforeach()
    # Imported libraries (Qt6::Charts pulls in Qt6::Widgets) are followed through their links.
    set(imported "")
    set(done ${layered})
    while(pending)
        list(POP_FRONT pending lib)
        if(lib IN_LIST done OR NOT TARGET ${lib})
            continue()
        endif()
        list(APPEND done ${lib})
        get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
        if(NOT links)
            set(links "")
        endif()
        list(FILTER links EXCLUDE REGEX "[$<>]")
        list(APPEND pending ${links})
        list(TRANSFORM links REPLACE "^(.+)$" "\"\\1\"")
        list(JOIN links ", " links)
        list(APPEND imported "    \"${lib}\": [${links}]")
    endwhile()
    get_property(allowed GLOBAL PROPERTY VELMORA_SAME_LAYER_LINKS)
    set(peers "")
    foreach(entry IN LISTS allowed)
        string(REGEX MATCH "^([^:]+):(.*)$" matched "${entry}")
        string(STRIP "${CMAKE_MATCH_1}" from)
        string(REGEX REPLACE "[ \t\n]+" ";" to "${CMAKE_MATCH_2}")
        list(FILTER to EXCLUDE REGEX "^$")
        foreach(peer IN LISTS to)
            list(APPEND peers "    [\"${from}\", \"${peer}\"]")
        endforeach()
    endforeach()
    list(JOIN targets ",\n" targets)
    list(JOIN imported ",\n" imported)
    list(JOIN peers ",\n" peers)
    # Once app/ holds one folder per layer, each target's files must lie in its layer's folder.
    set(rooms "")
    get_property(follow GLOBAL PROPERTY VELMORA_FOLDERS_FOLLOW_LAYERS)
    if(follow)
        set(rooms "  \"rooms\": \"app\",\n")
    endif()
    list(TRANSFORM VELMORA_LAYERS REPLACE "^(.+)$" "\"\\1\"" OUTPUT_VARIABLE layers)
    list(JOIN layers ", " layers)
    file(WRITE ${file} "{\n  \"root\": \"${CMAKE_SOURCE_DIR}\",\n  \"include_dirs\": [\"app\", \".\"],\n"
        "  \"ui_kit\": \"velmora_ui_kit\",\n"
        "  \"docs\": \"docs/architecture.md\",\n"
        "  \"layers\": [${layers}],\n"
        "${rooms}"
        "  \"same_layer_links\": [\n${peers}\n  ],\n"
        "  \"widget_libraries\": [\"Qt6::Widgets\", \"Qt6::Charts\", \"Qt6::SvgWidgets\"],\n"
        "  \"targets\": {\n${targets}\n  },\n  \"imported\": {\n${imported}\n  }\n}\n")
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
        PROPERTIES ENVIRONMENT "TZ=Europe/Helsinki;QT_QPA_PLATFORM=offscreen"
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
