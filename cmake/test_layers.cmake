# The tests link the app's layers as one shared library, tests/libvelmora_layers.so, where a
# static copy of them in each of a hundred test programs filled gigabytes and most of the links'
# time. The programs that ship keep linking the static libraries as they are. Every static library
# under src/ but the hosts' is in it, found by its folder, so that a new layer needs nothing more;
# a test that names a layer, or an interface library over layers, gets the shared library instead.

# velmora_collect_layers(<folder> <static out> <interface out>): the static libraries defined in
# <folder> and below it, and the interface libraries there.
function(velmora_collect_layers folder static_out interface_out)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    set(static)
    set(interface)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
            list(APPEND static ${target})
        elseif(type STREQUAL "INTERFACE_LIBRARY")
            list(APPEND interface ${target})
        endif()
    endforeach()
    foreach(subfolder ${subfolders})
        # The hosts' libraries belong to the programs that the tests copy with the built tree.
        if(NOT subfolder MATCHES "/src/host(/|$)")
            velmora_collect_layers(${subfolder} sub_static sub_interface)
            list(APPEND static ${sub_static})
            list(APPEND interface ${sub_interface})
        endif()
    endforeach()
    set(${static_out} ${static} PARENT_SCOPE)
    set(${interface_out} ${interface} PARENT_SCOPE)
endfunction()

# velmora_add_test_layers(): the library velmora_layers of every layer, with the layers' own
# include folders and definitions and the outside libraries they link publicly, for the tests.
function(velmora_add_test_layers)
    velmora_collect_layers(${PROJECT_SOURCE_DIR}/src layers interfaces)
    # An interface library stands for the layers when it links one.
    set(names ${layers})
    foreach(interface ${interfaces})
        get_target_property(links ${interface} INTERFACE_LINK_LIBRARIES)
        foreach(link ${links})
            if(link IN_LIST layers)
                list(APPEND names ${interface})
                break()
            endif()
        endforeach()
    endforeach()
    set_property(GLOBAL PROPERTY VELMORA_LAYER_NAMES ${names})

    add_library(velmora_layers SHARED)
    set_target_properties(velmora_layers PROPERTIES
        LINKER_LANGUAGE CXX
        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    # Every object of the layers, used by the library or not: the tests call what the app does not.
    target_link_libraries(velmora_layers PRIVATE
        -Wl,--whole-archive ${layers} -Wl,--no-whole-archive)
    foreach(layer ${layers})
        foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
            get_target_property(values ${layer} INTERFACE_${property})
            if(values)
                set_property(TARGET velmora_layers APPEND PROPERTY INTERFACE_${property} ${values})
            endif()
        endforeach()
        get_target_property(links ${layer} INTERFACE_LINK_LIBRARIES)
        foreach(link ${links})
            if(TARGET ${link})
                get_target_property(imported ${link} IMPORTED)
                if(imported)
                    target_link_libraries(velmora_layers PUBLIC ${link})
                endif()
            endif()
        endforeach()
    endforeach()
endfunction()

# velmora_test_libraries(<out> <libraries...>): the libraries with velmora_layers in place of
# every layer.
function(velmora_test_libraries out)
    get_property(names GLOBAL PROPERTY VELMORA_LAYER_NAMES)
    set(libraries)
    foreach(library ${ARGN})
        if(library IN_LIST names)
            list(APPEND libraries velmora_layers)
        else()
            list(APPEND libraries ${library})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES libraries)
    set(${out} ${libraries} PARENT_SCOPE)
endfunction()
