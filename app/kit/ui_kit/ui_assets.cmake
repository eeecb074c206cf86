# velmora_ui_assets(<target>): copies the bundled fonts and the licence texts of the shipped
# dependencies into the build folder and adds a generated resource file that holds them.
# The licence list must name what the application really links and ships.
function(velmora_ui_assets target)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/ui_assets)
    file(MAKE_DIRECTORY ${out}/fonts ${out}/licenses)
    set(lucide ${CMAKE_SOURCE_DIR}/third_party/lucide-static)
    if(NOT EXISTS ${lucide}/font/lucide.ttf)
        message(FATAL_ERROR "Lucide icon font not found in ${lucide}: run tools/install-deps")
    endif()
    set(fonts
        ${lucide}/font/lucide.ttf
        /usr/share/fonts/opentype/inter/Inter-Regular.otf
        /usr/share/fonts/opentype/inter/Inter-Medium.otf
        /usr/share/fonts/opentype/inter/Inter-SemiBold.otf
        /usr/share/fonts/opentype/inter/Inter-Bold.otf
        /usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf
        /usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Medium.ttf)
    # name | package names shown | licence text file
    set(licenses
        "qt|Qt 6|/usr/share/doc/libqt6core6/copyright"
        "sqlite|SQLite|/usr/share/doc/libsqlite3-0/copyright"
        "duckdb|DuckDB|${CMAKE_SOURCE_DIR}/app/kit/ui_kit/licenses/duckdb.txt"
        "nlohmann_json|nlohmann json|/usr/share/doc/nlohmann-json3-dev/copyright"
        "cpp_httplib|cpp-httplib|/usr/share/doc/libcpp-httplib-dev/copyright"
        "quazip|QuaZip|/usr/share/doc/libquazip1-qt6-1/copyright"
        "pegtl|PEGTL|/usr/share/doc/tao-pegtl-dev/copyright"
        "qtkeychain|QtKeychain|/usr/share/doc/libqt6keychain1/copyright"
        "inter|Inter (font)|/usr/share/doc/fonts-inter/copyright"
        "jetbrains_mono|JetBrains Mono (font)|/usr/share/doc/fonts-jetbrains-mono/copyright"
        "lucide|Lucide (icon font)|${lucide}/LICENSE")

    set(qrc "<RCC>\n  <qresource prefix=\"/\">\n")
    foreach(font IN LISTS fonts)
        get_filename_component(name ${font} NAME)
        if(NOT EXISTS ${font})
            message(FATAL_ERROR "Font ${font} not found: run tools/install-deps")
        endif()
        configure_file(${font} ${out}/fonts/${name} COPYONLY)
        string(APPEND qrc "    <file>fonts/${name}</file>\n")
    endforeach()
    set(index "")
    foreach(row IN LISTS licenses)
        string(REPLACE "|" ";" parts "${row}")
        list(GET parts 0 name)
        list(GET parts 1 packages)
        list(GET parts 2 source)
        if(NOT EXISTS ${source})
            message(FATAL_ERROR "Licence text ${source} not found: run tools/install-deps")
        endif()
        configure_file(${source} ${out}/licenses/${name}.txt COPYONLY)
        string(APPEND index "${name}.txt\t${packages}\n")
        string(APPEND qrc "    <file>licenses/${name}.txt</file>\n")
    endforeach()
    file(WRITE ${out}/licenses/index.tsv "${index}")
    string(APPEND qrc "    <file>licenses/index.tsv</file>\n  </qresource>\n</RCC>\n")
    file(WRITE ${out}/velmora_ui_assets.qrc.in "${qrc}")
    configure_file(${out}/velmora_ui_assets.qrc.in ${out}/velmora_ui_assets.qrc COPYONLY)
    target_sources(${target} PRIVATE ${out}/velmora_ui_assets.qrc)
endfunction()
