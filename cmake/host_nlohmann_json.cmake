# nlohmann/json for a cross build: the build machine's headers, copied alone into the build tree
# so that the target sees them without the rest of the build machine's include directory.
find_path(VELMORA_HOST_NLOHMANN_JSON_DIR nlohmann/json.hpp
    PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(nlohmann_copy ${CMAKE_BINARY_DIR}/host-headers)
file(COPY ${VELMORA_HOST_NLOHMANN_JSON_DIR}/nlohmann DESTINATION ${nlohmann_copy})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${nlohmann_copy})
