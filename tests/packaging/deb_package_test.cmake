# The Debian package CPack makes of the build tree: its fields, that it brings no maintainer
# scripts and puts files under /usr only, then its content unpacked, checked and run.
include(${CMAKE_CURRENT_LIST_DIR}/check_installed_tree.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND cpack --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/cpack
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed (${result}):\n${output}")
endif()
set(deb ${WORK_DIR}/cpack/velmora_${VERSION}_amd64.deb)
if(NOT EXISTS ${deb})
    message(FATAL_ERROR "cpack made no ${deb}:\n${output}")
endif()

function(field name out)
    execute_process(COMMAND dpkg-deb --field ${deb} ${name}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
field(Package package)
field(Version version)
field(Architecture architecture)
field(Depends depends)
if(NOT package STREQUAL "velmora" OR NOT version STREQUAL "${VERSION}"
        OR NOT architecture STREQUAL "amd64")
    message(FATAL_ERROR "The package is ${package} ${version} ${architecture}")
endif()
# The QML modules Qt loads by name, and what dpkg-shlibdeps found the programs link.
foreach(dependency qml6-module-qtquick qml6-module-qtquick-controls
        qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-shapes
        qml6-module-qtquick-window qml6-module-qtqml-workerscript libqt6quick6
        libqt6keychain1 libqt6websockets6 libfontconfig1)
    if(NOT depends MATCHES "(^|, )${dependency}( |,|$)")
        message(FATAL_ERROR "The package does not depend on ${dependency}: ${depends}")
    endif()
endforeach()
# The fonts that hold the views' Thai texts and the colour emoji of the card's messages.
field(Recommends recommends)
foreach(font fonts-thai-tlwg fonts-noto-color-emoji)
    if(NOT recommends MATCHES "(^|, )${font}(,|$)")
        message(FATAL_ERROR "The package does not recommend ${font}: ${recommends}")
    endif()
endforeach()
if(depends MATCHES "gnome-keyring")
    message(FATAL_ERROR "The package depends on gnome-keyring: ${depends}")
endif()

# CPack calls ldconfig for libraries under /usr/lib; nothing else may run at install or removal.
execute_process(COMMAND dpkg-deb --control ${deb} ${WORK_DIR}/control COMMAND_ERROR_IS_FATAL ANY)
foreach(script preinst prerm config triggers)
    if(EXISTS ${WORK_DIR}/control/${script})
        message(FATAL_ERROR "The package has a ${script} script")
    endif()
endforeach()
foreach(script postinst postrm)
    if(EXISTS ${WORK_DIR}/control/${script})
        file(STRINGS ${WORK_DIR}/control/${script} lines)
        foreach(line ${lines})
            string(STRIP "${line}" line)
            if(NOT line MATCHES "^(#!/bin/sh|set -e|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then|ldconfig|fi|)$")
                message(FATAL_ERROR "The package's ${script} does more than ldconfig: ${line}")
            endif()
        endforeach()
    endif()
endforeach()
execute_process(COMMAND dpkg-deb --fsys-tarfile ${deb} COMMAND tar -t
    OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" paths "${listing}")
foreach(path ${paths})
    if(NOT path MATCHES "^\\./(usr/.*)?$")
        message(FATAL_ERROR "The package puts ${path} outside /usr")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb --extract ${deb} ${WORK_DIR}/root COMMAND_ERROR_IS_FATAL ANY)
check_installed_tree(${WORK_DIR}/root/usr)
run_installed_app(${WORK_DIR}/root/usr)
# A passing run leaves no copy of the app behind; a failing one keeps it to look at.
file(REMOVE_RECURSE ${WORK_DIR})
