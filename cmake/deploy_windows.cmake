# Assembles the Windows folder a member runs from a Windows build tree: the programs and
# libraries of the tree, the Qt and MinGW libraries they load, the Qt plug-ins and the QML
# modules the views import, the licence texts of all of it (LICENSES/), and nothing else.
# cmake -DTREE_DIR=<build tree> -DKIT_DIR=<Qt prefix, e.g. the unpacked kit>
#       -DSOURCE_DIR=<repository> -DDIST_DIR=<folder to make>
#       [-DLIBRARY_DIRS=<folders with the other DLLs>] [-DOBJDUMP=<objdump>]
#       [-DDOC_DIR=<folder laid out as Debian's /usr/share/doc, with the licence texts of the
#        MinGW runtime and nlohmann/json>] -P deploy_windows.cmake
# The defaults are those of a cross build with Debian's mingw-w64.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/licenses.cmake)

if(NOT LIBRARY_DIRS)
    set(LIBRARY_DIRS /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
endif()
if(NOT OBJDUMP)
    set(OBJDUMP x86_64-w64-mingw32-objdump)
endif()
if(NOT DOC_DIR)
    set(DOC_DIR /usr/share/doc)
endif()

# The QML modules a QML source imports, as module names.
function(qml_imports_of file out)
    file(STRINGS ${file} lines REGEX "^[ \t]*import[ \t]+[A-Za-z]")
    set(modules)
    foreach(line ${lines})
        if(line MATCHES "^[ \t]*import[ \t]+([A-Za-z][A-Za-z0-9_.]*)")
            list(APPEND modules ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(${out} ${modules} PARENT_SCOPE)
endfunction()

# Every module reachable from `pending`: what a module's qmldir imports or depends on, and what
# its own QML files import (those are compiled into its plug-in, their imports are not listed).
function(resolve_qml_modules pending out)
    set(found)
    while(pending)
        list(POP_FRONT pending module)
        if(module IN_LIST found)
            continue()
        endif()
        string(REPLACE "." "/" relative ${module})
        set(dir ${KIT_DIR}/qml/${relative})
        if(NOT EXISTS ${dir}/qmldir)
            continue()
        endif()
        list(APPEND found ${module})
        # Optional imports are the styles a module could use; the views name the one they use.
        file(STRINGS ${dir}/qmldir lines REGEX "^(default import|import|depends) ")
        foreach(line ${lines})
            if(line MATCHES "^(default )?(import|depends) ([A-Za-z][A-Za-z0-9_.]*)")
                list(APPEND pending ${CMAKE_MATCH_3})
            endif()
        endforeach()
        file(GLOB module_views ${dir}/*.qml)
        foreach(view ${module_views})
            qml_imports_of(${view} imported)
            list(APPEND pending ${imported})
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${DIST_DIR})
file(MAKE_DIRECTORY ${DIST_DIR}/data/app_assets)

# The tree's own files.
file(GLOB tree_libraries ${TREE_DIR}/*.dll)
file(COPY ${TREE_DIR}/velmora.exe ${tree_libraries} DESTINATION ${DIST_DIR})
file(COPY ${TREE_DIR}/data/app.so DESTINATION ${DIST_DIR}/data)
file(COPY ${TREE_DIR}/data/app_assets/ DESTINATION ${DIST_DIR}/data/app_assets)

# Qt finds its plug-ins and QML modules beside the program through this file.
file(WRITE ${DIST_DIR}/qt.conf "[Paths]\nPrefix=.\nPlugins=plugins\nQmlImports=qml\n")
set(plugins platforms/qwindows.dll tls/qschannelbackend.dll)
# Network changes reach the app through Qt's network-list back end, when the kit has one (the
# shared kit has none: the app then logs that no change is reported and reconnects on its timer).
file(GLOB network_information RELATIVE ${KIT_DIR}/plugins
    ${KIT_DIR}/plugins/networkinformation/qnetworklistmanager*.dll)
list(APPEND plugins ${network_information})
set(loaded_modules)
foreach(plugin ${plugins})
    get_filename_component(folder ${plugin} DIRECTORY)
    file(COPY ${KIT_DIR}/plugins/${plugin} DESTINATION ${DIST_DIR}/plugins/${folder})
    list(APPEND loaded_modules ${DIST_DIR}/plugins/${plugin})
endforeach()

# The views' own modules (Velmora.Views.*) are compiled into the application module; the kit's
# modules they import are what is copied.
file(GLOB_RECURSE app_views ${SOURCE_DIR}/src/app/*.qml)
set(imports)
foreach(view ${app_views})
    qml_imports_of(${view} imported)
    list(APPEND imports ${imported})
endforeach()
list(REMOVE_DUPLICATES imports)
resolve_qml_modules("${imports}" qml_modules)
foreach(module ${qml_modules})
    string(REPLACE "." "/" relative ${module})
    set(from ${KIT_DIR}/qml/${relative})
    set(to ${DIST_DIR}/qml/${relative})
    file(COPY ${from}/qmldir DESTINATION ${to})
    # Each module's views are compiled into its plug-in; the qmldir names the plug-in.
    file(STRINGS ${from}/qmldir plugin_lines REGEX "^(optional )?plugin ")
    foreach(line ${plugin_lines})
        if(line MATCHES "plugin ([A-Za-z0-9_]+)")
            foreach(name ${CMAKE_MATCH_1}.dll lib${CMAKE_MATCH_1}.dll)
                if(EXISTS ${from}/${name})
                    file(COPY ${from}/${name} DESTINATION ${to})
                    list(APPEND loaded_modules ${to}/${name})
                endif()
            endforeach()
        endif()
    endforeach()
endforeach()

# The libraries all of it loads, found in the kit or the MinGW runtime; Windows' own stay out.
# Windows names libraries without regard to case, so they are looked up that way.
foreach(dir ${KIT_DIR}/bin ${LIBRARY_DIRS})
    file(GLOB candidates ${dir}/*.dll)
    foreach(candidate ${candidates})
        get_filename_component(name ${candidate} NAME)
        string(TOLOWER ${name} key)
        if(NOT DEFINED library_${key})
            set(library_${key} ${candidate})
        endif()
    endforeach()
endforeach()

file(GLOB pending ${DIST_DIR}/*.dll)
list(APPEND pending ${DIST_DIR}/velmora.exe ${DIST_DIR}/data/app.so ${loaded_modules})
set(deployed 0)
set(seen)
while(pending)
    list(POP_FRONT pending binary)
    execute_process(COMMAND ${OBJDUMP} -p ${binary}
        OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
    foreach(import ${imports})
        string(REGEX REPLACE "DLL Name: " "" name "${import}")
        string(STRIP "${name}" name)
        string(TOLOWER "${name}" key)
        if(key IN_LIST seen OR NOT DEFINED library_${key})
            continue()
        endif()
        list(APPEND seen ${key})
        get_filename_component(file_name ${library_${key}} NAME)
        if(NOT EXISTS ${DIST_DIR}/${file_name})
            file(COPY ${library_${key}} DESTINATION ${DIST_DIR})
            math(EXPR deployed "${deployed} + 1")
        endif()
        list(APPEND pending ${DIST_DIR}/${file_name})
    endforeach()
endwhile()
velmora_deploy_licenses(${SOURCE_DIR}/packaging/licenses/components.json ${KIT_DIR} ${DOC_DIR}
    ${DIST_DIR}/LICENSES)

list(LENGTH qml_modules module_count)
message(STATUS "Deployed ${deployed} libraries and ${module_count} QML modules to ${DIST_DIR}")
