# Writes the shipped .env: the local reference service's (EXAMPLE, for development builds) when
# ORIGIN is empty, else the addresses of the service at ORIGIN (scheme://host[:port], a release's).
#   cmake -DORIGIN=<origin> -DEXAMPLE=<.env.example> -DOUT=<.env> -P service_dotenv.cmake
if(ORIGIN STREQUAL "")
    configure_file(${EXAMPLE} ${OUT} COPYONLY)
    return()
endif()
if(NOT ORIGIN MATCHES "^https?://[A-Za-z0-9.-]+(:[0-9]+)?$")
    message(FATAL_ERROR
        "The service's origin is scheme://host[:port], such as https://cards.example.org, "
        "not '${ORIGIN}'")
endif()
file(WRITE ${OUT}.new "API_BASE_URL=${ORIGIN}/ruvurav\nSOCKET_SERVER_URL=${ORIGIN}/\n")
file(RENAME ${OUT}.new ${OUT})
