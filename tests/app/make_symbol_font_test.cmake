# cmake/make_symbol_font.py on sources of the test's own: a symbol the fonts have goes into the
# font, a colour emoji that none has is left to the system, and a symbol that none has fails.
# Needs PYTHON, SCRIPT, FONTS (a list) and WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# Runs the script on a view of one line; sets <prefix>_result, _output and _list.
function(make_font prefix line)
    file(WRITE ${WORK_DIR}/${prefix}.qml "Label { text: \"${line}\" }\n")
    execute_process(COMMAND ${PYTHON} ${SCRIPT} --family "Test Symbols"
            --output ${WORK_DIR}/${prefix}.ttf --list ${WORK_DIR}/${prefix}.txt
            --fonts ${FONTS} --sources ${WORK_DIR}/${prefix}.qml
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(listed "")
    if(EXISTS ${WORK_DIR}/${prefix}.txt)
        file(READ ${WORK_DIR}/${prefix}.txt listed)
    endif()
    set(${prefix}_result ${result} PARENT_SCOPE)
    set(${prefix}_output "${output}" PARENT_SCOPE)
    set(${prefix}_list "${listed}" PARENT_SCOPE)
endfunction()

# ⏻ (Noto Sans Symbols 2), ⧉ (Noto Sans Math), letters, Thai and a dash, which are no symbols,
# and 🧿, which no font of the list has.
make_font(held "⏻ ⧉ Stop — หยุด 🧿")
if(NOT held_result EQUAL 0)
    message(FATAL_ERROR "The script failed on symbols the fonts have:\n${held_output}")
endif()
if(NOT held_list STREQUAL "23FB ⏻\n29C9 ⧉\n")
    message(FATAL_ERROR "The font holds another list of symbols:\n${held_list}")
endif()
if(NOT held_output MATCHES "Left to the system's emoji font: U\\+1F9FF")
    message(FATAL_ERROR "The emoji that no font has is not named:\n${held_output}")
endif()
execute_process(COMMAND fc-query --format "%{family}" ${WORK_DIR}/held.ttf
    OUTPUT_VARIABLE family COMMAND_ERROR_IS_FATAL ANY)
if(NOT family STREQUAL "Test Symbols")
    message(FATAL_ERROR "The font's family is '${family}'")
endif()

# ⹐ (U+2E50) is in none of the fonts: the build stops and says where it is.
make_font(missing "⏻ ⹐")
if(missing_result EQUAL 0 OR NOT missing_output MATCHES "missing.qml: U\\+2E50")
    message(FATAL_ERROR "A symbol that no font has did not fail (${missing_result}):\n${missing_output}")
endif()
