# IN_LIST, for the scripts that include this without a minimum version of their own.
cmake_policy(SET CMP0057 NEW)
# check_installed_tree(<prefix>): fails the test unless <prefix> holds the installed app as its
# install rules lay it out. Needs SOURCE_DIR, APP_ID and SYMBOL_FONT.

# The value of the little-endian number of `bytes` bytes at byte `offset` of a hex string.
function(read_little_endian hex offset bytes out)
    set(value "")
    math(EXPR last "${bytes} - 1")
    foreach(i RANGE ${last})
        math(EXPR at "(${offset} + ${i}) * 2")
        string(SUBSTRING "${hex}" ${at} 2 byte)
        set(value "${byte}${value}")
    endforeach()
    math(EXPR value "0x${value}")
    set(${out} ${value} PARENT_SCOPE)
endfunction()

# Each image of the Windows icon is the theme's icon of its size, byte for byte.
function(check_icons prefix)
    file(READ ${SOURCE_DIR}/src/host/windows/velmora.ico ico HEX)
    read_little_endian("${ico}" 4 2 count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        math(EXPR entry "6 + 16 * ${i}")
        read_little_endian("${ico}" ${entry} 1 size)
        if(size EQUAL 0)
            set(size 256)
        endif()
        math(EXPR length_at "${entry} + 8")
        math(EXPR offset_at "${entry} + 12")
        read_little_endian("${ico}" ${length_at} 4 length)
        read_little_endian("${ico}" ${offset_at} 4 offset)
        math(EXPR hex_offset "${offset} * 2")
        math(EXPR hex_length "${length} * 2")
        string(SUBSTRING "${ico}" ${hex_offset} ${hex_length} image)
        set(icon ${prefix}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
        if(NOT EXISTS ${icon})
            message(FATAL_ERROR "No icon of ${size} pixels: ${icon}")
        endif()
        file(READ ${icon} installed HEX)
        if(NOT installed STREQUAL image)
            message(FATAL_ERROR "The icon of ${size} pixels is not the Windows icon's image")
        endif()
    endforeach()
endfunction()

# The copyright file is in Debian's machine-readable format: a header paragraph, then Files
# paragraphs that each name a copyright and a licence, and the full text of every licence named
# that is not one of Debian's common ones.
function(check_copyright file)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "No copyright file at ${file}")
    endif()
    file(READ ${file} text)
    if(NOT text MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
        message(FATAL_ERROR "${file} does not start with the format's line")
    endif()
    string(REGEX REPLACE "\n\n+" ";" paragraphs "${text}")
    set(named)
    set(texts)
    foreach(paragraph ${paragraphs})
        if(paragraph MATCHES "^Files: ")
            if(NOT paragraph MATCHES "\nCopyright: [^\n]+" OR NOT paragraph MATCHES "\nLicense: ([^\n]+)")
                message(FATAL_ERROR "A Files paragraph lacks its copyright or licence:\n${paragraph}")
            endif()
            string(REGEX MATCH "\nLicense: ([^\n]+)" license "${paragraph}")
            string(REPLACE " and " ";" licenses "${CMAKE_MATCH_1}")
            list(APPEND named ${licenses})
        elseif(paragraph MATCHES "^License: ([^\n]+)\n ")
            list(APPEND texts ${CMAKE_MATCH_1})
        elseif(NOT paragraph MATCHES "^Format: ")
            message(FATAL_ERROR "${file} has a paragraph of no known kind:\n${paragraph}")
        endif()
    endforeach()
    foreach(license ${named})
        if(NOT license IN_LIST texts)
            message(FATAL_ERROR "${file} names ${license} without its text")
        endif()
    endforeach()
    # The JSON code compiled into the programs is named with its licence.
    if(NOT text MATCHES "Niels Lohmann" OR NOT "Expat" IN_LIST texts)
        message(FATAL_ERROR "${file} does not name nlohmann/json and its licence")
    endif()
    # So is the symbol font made of Noto's glyphs.
    if(NOT text MATCHES "\nFiles: lib/velmora/data/app_assets/fonts/\\*\n" OR
       NOT "OFL-1.1" IN_LIST texts)
        message(FATAL_ERROR "${file} does not name the symbol font and its licence")
    endif()
endfunction()

function(check_installed_tree prefix)
    set(private ${prefix}/lib/velmora)
    foreach(part velmora velmora-session libvelmora_engine.so libvelmora_connectivity_plugin.so
            libvelmora_screen_info_plugin.so libvelmora_url_launcher_plugin.so
            libvelmora_window_manager_plugin.so libvelmora_tray_plugin.so data/app.so data/app_assets/.env
            data/app_assets/assets/logo.png data/app_assets/${SYMBOL_FONT})
        if(NOT EXISTS ${private}/${part})
            message(FATAL_ERROR "The installed tree lacks lib/velmora/${part}")
        endif()
    endforeach()

    # The launchers on the PATH lead into the private folder, relatively, so that the tree works
    # wherever it is unpacked.
    foreach(program velmora velmora-session)
        if(NOT IS_SYMLINK ${prefix}/bin/${program})
            message(FATAL_ERROR "bin/${program} is not a link")
        endif()
        file(READ_SYMLINK ${prefix}/bin/${program} target)
        if(NOT target STREQUAL "../lib/velmora/${program}")
            message(FATAL_ERROR "bin/${program} leads to ${target}")
        endif()
    endforeach()

    # Every program and library finds its own libraries beside itself and nowhere else: nothing
    # may point into the build tree.
    file(GLOB_RECURSE binaries ${private}/*)
    foreach(binary ${binaries})
        if(binary MATCHES "\\.env$|\\.png$|\\.ttf$")
            continue()
        endif()
        file(READ_ELF ${binary} RUNPATH runpath RPATH rpath)
        set(path "${runpath}${rpath}")
        if(NOT path STREQUAL "" AND NOT path STREQUAL "$ORIGIN")
            message(FATAL_ERROR "${binary} finds its libraries through '${path}'")
        endif()
    endforeach()
    file(READ_ELF ${private}/velmora RUNPATH runpath)
    if(NOT runpath STREQUAL "$ORIGIN")
        message(FATAL_ERROR "The host finds its libraries through '${runpath}', not $ORIGIN")
    endif()

    file(READ ${private}/data/app_assets/.env shipped)
    file(READ ${SOURCE_DIR}/assets/.env.example example)
    if(NOT shipped STREQUAL example)
        message(FATAL_ERROR "The installed .env is not the shipped example")
    endif()

    check_icons(${prefix})
    check_copyright(${prefix}/share/doc/velmora/copyright)

    find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
    find_program(APPSTREAMCLI appstreamcli REQUIRED)
    set(desktop_entry ${prefix}/share/applications/${APP_ID}.desktop)
    set(metainfo ${prefix}/share/metainfo/${APP_ID}.metainfo.xml)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop_entry}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "")
        message(FATAL_ERROR "desktop-file-validate ${desktop_entry}:\n${output}")
    endif()
    # The members read Thai: the menus and software centres show these.
    file(READ ${desktop_entry} entry)
    file(READ ${metainfo} component)
    foreach(key "Name[th]=" "Comment[th]=" "GenericName[th]=")
        string(FIND "${entry}" "\n${key}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "The desktop entry has no ${key}")
        endif()
    endforeach()
    if(NOT component MATCHES "<summary xml:lang=\"th\">[^<]" OR
       NOT component MATCHES "<p xml:lang=\"th\">")
        message(FATAL_ERROR "The metainfo has no Thai summary and description")
    endif()
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${metainfo}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "appstreamcli validate ${metainfo}:\n${output}")
    endif()
endfunction()

# run_installed_app(<prefix>): the installed app, started from its desktop entry, against the
# reference service, on a keyring of its own. Needs APP_TEST and KEYRING_SESSION.
function(run_installed_app prefix)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env VELMORA_INSTALLED_PREFIX=${prefix}
            VELMORA_OWN_KEYRING_PASSWORD=velmora-own-keyring
            ${KEYRING_SESSION} login ${APP_TEST}
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The installed app's test failed (${result})")
    endif()
endfunction()
