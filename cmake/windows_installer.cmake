# Builds the per-user installer of a deployed Windows folder with NSIS (packaging/windows/
# velmora.nsi): writes the lists of the folder's files, which the installer puts in place and its
# uninstaller removes one by one, and runs makensis.
# cmake -DDIST_DIR=<deployed folder> -DOUTFILE=<setup.exe> -DSOURCE_DIR=<repository>
#       -DRELEASE_FILE=<the Windows tree's release.cmake: VERSION, COMPANY, COPYRIGHT>
#       [-DVERSION=<a.b.c.d, in place of the tree's>] [-DEXTRA_FILE=<file installed beside
#       velmora.exe too>] [-DSIGN=<command signing "%1">] [-DMAKENSIS=<makensis>]
#       -P windows_installer.cmake
# VERSION and EXTRA_FILE let a test make an older build's installer, told apart by that file.
cmake_minimum_required(VERSION 3.25)

set(given_version "${VERSION}")
if(RELEASE_FILE)
    include(${RELEASE_FILE})
endif()
if(given_version)
    set(VERSION "${given_version}")
endif()

if(NOT MAKENSIS)
    set(MAKENSIS makensis)
endif()
foreach(required DIST_DIR OUTFILE VERSION COMPANY COPYRIGHT SOURCE_DIR)
    if(NOT ${required})
        message(FATAL_ERROR "windows_installer.cmake needs -D${required}=...")
    endif()
endforeach()

# NSIS writes paths with backslashes inside the installation.
function(windows_path path out)
    string(REPLACE "/" "\\" path "${path}")
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

get_filename_component(OUTFILE ${OUTFILE} ABSOLUTE)
get_filename_component(lists ${OUTFILE}.lists ABSOLUTE)
file(REMOVE_RECURSE ${lists})
file(MAKE_DIRECTORY ${lists})

file(GLOB_RECURSE files RELATIVE ${DIST_DIR} ${DIST_DIR}/*)
set(sources)
foreach(file ${files})
    list(APPEND sources ${DIST_DIR}/${file})
endforeach()
if(EXTRA_FILE)
    get_filename_component(extra_name ${EXTRA_FILE} NAME)
    list(APPEND files ${extra_name})
    list(APPEND sources ${EXTRA_FILE})
endif()
list(LENGTH files count)
if(count EQUAL 0)
    message(FATAL_ERROR "${DIST_DIR} holds no files")
endif()

set(install "")
set(uninstall "")
set(folders)
set(size 0)
set(current_folder "-")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    list(GET files ${i} file)
    list(GET sources ${i} source)
    get_filename_component(folder ${file} DIRECTORY)
    if(NOT folder STREQUAL current_folder)
        set(current_folder ${folder})
        windows_path("${folder}" windows_folder)
        if(folder STREQUAL "")
            string(APPEND install "SetOutPath \"$INSTDIR\"\n")
        else()
            string(APPEND install "SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
        endif()
    endif()
    # Each folder up to the top, so that the uninstaller removes folders that hold only folders.
    while(NOT folder STREQUAL "")
        list(APPEND folders ${folder})
        get_filename_component(folder ${folder} DIRECTORY)
    endwhile()
    string(APPEND install "File \"${source}\"\n")
    windows_path("${file}" windows_file)
    string(APPEND uninstall "Delete \"$INSTDIR\\${windows_file}\"\n")
    file(SIZE ${source} bytes)
    math(EXPR size "${size} + ${bytes}")
endforeach()
# Deepest first: a folder is empty once its files and the folders in it are gone.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder ${folders})
    windows_path("${folder}" windows_folder)
    string(APPEND uninstall "RMDir \"$INSTDIR\\${windows_folder}\"\n")
endforeach()
file(WRITE ${lists}/install_files.nsh "${install}")
file(WRITE ${lists}/uninstall_files.nsh "${uninstall}")
math(EXPR size_kb "(${size} + 1023) / 1024")

set(defines
    -DVERSION=${VERSION} -DCOMPANY=${COMPANY} "-DCOPYRIGHT=${COPYRIGHT}" -DICON=${SOURCE_DIR}/src/host/windows/velmora.ico
    -DFILE_LISTS=${lists} -DSIZE_KB=${size_kb} -DOUTFILE=${OUTFILE}
    # The app keeps the token under its own name; earlier versions under the bare key.
    -DCREDENTIAL=velmora/SessionToken -DLEGACY_CREDENTIAL=SessionToken)
if(SIGN)
    list(APPEND defines "-DSIGN=${SIGN}")
endif()
execute_process(COMMAND ${MAKENSIS} -V2 -NOCD ${defines} ${SOURCE_DIR}/packaging/windows/velmora.nsi
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "makensis failed (${result})")
endif()
file(REMOVE_RECURSE ${lists})
message(STATUS "Built ${OUTFILE} (${count} files, ${size_kb} KiB installed)")
