# The build tree installed into a fresh prefix with `cmake --install`, checked and run.
include(${CMAKE_CURRENT_LIST_DIR}/check_installed_tree.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result})")
endif()
check_installed_tree(${WORK_DIR}/prefix)
run_installed_app(${WORK_DIR}/prefix)
# A passing run leaves no copy of the app behind; a failing one keeps it to look at.
file(REMOVE_RECURSE ${WORK_DIR})
