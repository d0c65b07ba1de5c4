# The licence texts of what a package ships, from packaging/licenses/components.json: the one
# list that the Windows folder's LICENSES/, the Debian package's copyright file and the app's
# about view are all made from.

# The indices in the list of the components of a platform (linux or windows). Indices, not the
# components' JSON: a CMake list does not split at a semicolon between brackets.
function(velmora_components json platform out)
    string(JSON count LENGTH "${json}" components)
    set(found)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON platforms GET "${json}" components ${i} platforms)
        if(platforms MATCHES "\"${platform}\"")
            list(APPEND found ${i})
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Sets <prefix>_name, _version, _license and _source to those of the component at <index>, and
# <prefix>_json to its JSON.
function(velmora_component json index prefix)
    string(JSON component GET "${json}" components ${index})
    foreach(field name version license source)
        string(JSON value GET "${component}" ${field})
        set(${prefix}_${field} "${value}" PARENT_SCOPE)
    endforeach()
    set(${prefix}_json "${component}" PARENT_SCOPE)
endfunction()

# Copies each Windows component's licence texts into <dest> and writes <dest>/README.txt, which
# names each component, its licence and where its source is. A text that is missing fails: the
# folder never ships without them. `kit` texts come from the Qt kit, `system` ones from <doc_dir>
# (Debian's /usr/share/doc, whose packages built the MinGW runtime and hold nlohmann/json).
function(velmora_deploy_licenses components_file kit_dir doc_dir dest)
    file(READ ${components_file} json)
    velmora_components("${json}" windows components)
    file(REMOVE_RECURSE ${dest})
    set(readme "The software that ships with Velmora, its licence and where its source is.\n")
    string(APPEND readme "Each folder here holds the full licence texts of one of them.\n")
    foreach(index ${components})
        velmora_component("${json}" ${index} it)
        string(APPEND readme
            "\n${it_name} ${it_version}\n  Licence: ${it_license}\n  Source: ${it_source}\n")
        string(JSON note ERROR_VARIABLE no_note GET "${it_json}" note)
        if(NOT no_note)
            string(APPEND readme "  ${note}\n")
        endif()
        string(JSON count LENGTH "${it_json}" windowsLicenses)
        math(EXPR last "${count} - 1")
        foreach(i RANGE ${last})
            string(JSON from GET "${it_json}" windowsLicenses ${i} from)
            string(JSON path GET "${it_json}" windowsLicenses ${i} path)
            string(JSON to GET "${it_json}" windowsLicenses ${i} to)
            if(from STREQUAL "kit")
                set(path ${kit_dir}/${path})
            else()
                string(REGEX REPLACE "^/usr/share/doc" "${doc_dir}" path "${path}")
            endif()
            if(NOT EXISTS ${path})
                message(FATAL_ERROR "The licence text ${path} of ${it_name} is missing")
            endif()
            if(IS_DIRECTORY ${path})
                file(MAKE_DIRECTORY ${dest}/${to})
                file(GLOB texts ${path}/*)
                file(COPY ${texts} DESTINATION ${dest}/${to})
            else()
                get_filename_component(folder ${dest}/${to} DIRECTORY)
                file(MAKE_DIRECTORY ${folder})
                file(COPY_FILE ${path} ${dest}/${to})
            endif()
        endforeach()
    endforeach()
    # Windows' Notepad reads either line end; CRLF keeps older editors readable too.
    string(REPLACE "\n" "\r\n" readme "${readme}")
    file(WRITE ${dest}/README.txt "${readme}")
endfunction()

# The paragraph of a Debian copyright file that holds the full text of a licence, as it is.
function(velmora_debian_license_text copyright_file license out)
    file(READ ${copyright_file} text)
    # A paragraph of its own, not a Files paragraph's License field.
    string(FIND "${text}" "\n\nLicense: ${license}\n" at)
    if(at LESS 0)
        message(FATAL_ERROR "${copyright_file} has no full text of ${license}")
    endif()
    math(EXPR at "${at} + 2")
    string(SUBSTRING "${text}" ${at} -1 text)
    string(FIND "${text}" "\n\n" end)
    if(end GREATER 0)
        string(SUBSTRING "${text}" 0 ${end} text)
    endif()
    set(${out} "${text}\n" PARENT_SCOPE)
endfunction()
