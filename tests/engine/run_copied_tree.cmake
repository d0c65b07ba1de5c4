# Copies the built tree (host, engine, plug-ins, data/) and the test host to a fresh place and
# runs the test host there: the tree must run wherever it is copied, from any directory.
file(REMOVE_RECURSE ${WORK_DIR})
set(tree ${WORK_DIR}/moved/tree)
file(MAKE_DIRECTORY ${tree} ${WORK_DIR}/elsewhere)
file(GLOB libraries ${TREE_DIR}/*.so)
file(COPY ${TREE_DIR}/velmora ${libraries} ${TREE_DIR}/data ${TEST_HOST} DESTINATION ${tree})

foreach(binary velmora first_frame_host)
    file(READ_ELF ${tree}/${binary} RUNPATH runpath RPATH rpath)
    if(NOT "${runpath}${rpath}" STREQUAL "$ORIGIN")
        message(FATAL_ERROR "${binary} finds its libraries through '${runpath}${rpath}', not $ORIGIN")
    endif()
endforeach()
foreach(asset app.so app_assets/.env app_assets/assets/logo.png)
    if(NOT EXISTS ${tree}/data/${asset})
        message(FATAL_ERROR "The tree lacks data/${asset}")
    endif()
endforeach()

execute_process(COMMAND ${tree}/first_frame_host --an-argument
    WORKING_DIRECTORY ${WORK_DIR}/elsewhere
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "Output:\n${output}${errors}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The test host ended with ${result}")
endif()
if(NOT output MATCHES "FIRST_FRAME\nFRAME_PRESENTED\nEXIT=0\n")
    message(FATAL_ERROR "The test host did not present a frame after the first one")
endif()
# A passing run leaves no copy of the app behind; a failing one keeps it to look at.
file(REMOVE_RECURSE ${WORK_DIR})
