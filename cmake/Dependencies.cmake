# Real, installed dependencies: RapidJSON and Boost (1.76 or later, header-only parts).
find_package(Boost 1.76 CONFIG QUIET)
if(NOT Boost_FOUND)
  find_package(Boost 1.76 QUIET)
endif()
if(NOT Boost_FOUND)
  message(FATAL_ERROR
    "Boost 1.76 or later is required (found: ${Boost_VERSION}). "
    "On Debian 12 install libboost1.81-dev; the default libboost-dev is 1.74 and too old.")
endif()
if(Boost_VERSION VERSION_LESS 1.76)
  message(FATAL_ERROR "Boost ${Boost_VERSION} is too old: 1.76 or later is required (Debian: libboost1.81-dev).")
endif()

find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h)
if(NOT RAPIDJSON_INCLUDE_DIR)
  message(FATAL_ERROR "RapidJSON was not found (Debian: rapidjson-dev).")
endif()

add_library(grouper_deps INTERFACE)
target_include_directories(grouper_deps SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIR})
if(TARGET Boost::headers)
  target_link_libraries(grouper_deps INTERFACE Boost::headers)
else()
  target_include_directories(grouper_deps SYSTEM INTERFACE ${Boost_INCLUDE_DIRS})
endif()
