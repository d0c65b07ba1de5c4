# The service a package names: the packaging scripts' options refuse a release without an HTTPS
# origin, and the shipped .env names the origin given, or the local reference service without one.
# Needs SOURCE_DIR and WORK_DIR.
function(expect_options expected_code expected_output)
    execute_process(COMMAND ${SOURCE_DIR}/scripts/release-origin ${ARGN}
        RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_QUIET
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT code EQUAL expected_code OR NOT output STREQUAL expected_output)
        message(FATAL_ERROR
            "release-origin ${ARGN}: code ${code}, '${output}' instead of ${expected_code}, '${expected_output}'")
    endif()
endfunction()

set(ENV{VELMORA_SERVICE_ORIGIN} "")
expect_options(1 "" --release)
expect_options(1 "" --release --service-origin=http://cards.example.org)
expect_options(1 "" --service-origin=https://cards.example.org/ruvurav)
expect_options(1 "" --service-origin=https://member:secret@cards.example.org)
expect_options(2 "" --relase)
expect_options(0 "https://cards.example.org:8443" --release
    --service-origin=https://cards.example.org:8443)
expect_options(0 "")
set(ENV{VELMORA_SERVICE_ORIGIN} "https://cards.example.org")
expect_options(0 "https://cards.example.org" --release)

function(expect_dotenv origin expected)
    file(REMOVE ${WORK_DIR}/.env)
    execute_process(COMMAND ${CMAKE_COMMAND} -DORIGIN=${origin}
        -DEXAMPLE=${SOURCE_DIR}/assets/.env.example -DOUT=${WORK_DIR}/.env
        -P ${SOURCE_DIR}/cmake/service_dotenv.cmake
        RESULT_VARIABLE code ERROR_QUIET)
    if(expected STREQUAL "refused")
        if(code EQUAL 0)
            message(FATAL_ERROR "The origin '${origin}' was taken")
        endif()
        return()
    endif()
    file(READ ${WORK_DIR}/.env written)
    if(NOT code EQUAL 0 OR NOT written STREQUAL expected)
        message(FATAL_ERROR "The .env for '${origin}' reads:\n${written}")
    endif()
endfunction()

file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${SOURCE_DIR}/assets/.env.example example)
expect_dotenv("" "${example}")
expect_dotenv("https://cards.example.org"
    "API_BASE_URL=https://cards.example.org/ruvurav\nSOCKET_SERVER_URL=https://cards.example.org/\n")
expect_dotenv("https://cards.example.org/x?y" refused)
