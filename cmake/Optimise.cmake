# The optimised build: link-time optimisation and profile-guided optimisation of the plug-in
# and the host, both off by default. scripts/optimised-build.sh drives them: it builds with
# GROUPER_PGO=generate, runs the training workload (scripts/pgo-train.sh), and builds again
# in the same folder with GROUPER_PGO=use, so that every object finds its profile beside it.
# Only the targets given to grouper_optimise change: the tests, the tools and the benchmark
# drivers (with their protocol floor) are compiled as in the ordinary build, so that a ratio
# to the floor compares the same floor.
option(GROUPER_LTO "Optimise the plug-in and the host across translation units at link time" OFF)
set(GROUPER_PGO "" CACHE STRING "Profile-guided optimisation of the plug-in and the host: empty, generate or use")
set_property(CACHE GROUPER_PGO PROPERTY STRINGS "" generate use)

if(GROUPER_LTO)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT grouper_ipo_supported OUTPUT grouper_ipo_output LANGUAGES CXX)
  if(NOT grouper_ipo_supported)
    message(FATAL_ERROR "GROUPER_LTO: this compiler cannot optimise at link time: ${grouper_ipo_output}")
  endif()
endif()
if(NOT GROUPER_PGO STREQUAL "" AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "GROUPER_PGO is written for GCC")
endif()

# The options every optimised target compiles with, and those that whatever links it needs:
# an instrumented object needs the profiling runtime in every program it ends up in.
set(GROUPER_OPTIMISED_COMPILE)
set(GROUPER_OPTIMISED_LINK)
if(GROUPER_LTO AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # One partition per core while linking, instead of GCC's serial default.
  list(APPEND GROUPER_OPTIMISED_LINK -flto=auto)
endif()
if(GROUPER_PGO STREQUAL "generate")
  # The host groups on many threads: counters are updated atomically so the profile holds.
  list(APPEND GROUPER_OPTIMISED_COMPILE -fprofile-generate -fprofile-update=atomic)
  list(APPEND GROUPER_OPTIMISED_LINK -fprofile-generate)
elseif(GROUPER_PGO STREQUAL "use")
  # Code the training did not reach keeps the ordinary optimisation instead of being
  # treated as cold; a file without a profile is no error.
  list(APPEND GROUPER_OPTIMISED_COMPILE -fprofile-use -fprofile-partial-training -Wno-missing-profile)
elseif(NOT GROUPER_PGO STREQUAL "")
  message(FATAL_ERROR "GROUPER_PGO must be empty, generate or use (not ${GROUPER_PGO})")
endif()

# Optimises each target as the settings ask; a static library passes the link options on to
# the programs that link it.
function(grouper_optimise)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${GROUPER_OPTIMISED_COMPILE})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      target_link_options(${target} INTERFACE ${GROUPER_OPTIMISED_LINK})
    else()
      target_link_options(${target} PRIVATE ${GROUPER_OPTIMISED_LINK})
    endif()
    if(GROUPER_LTO)
      set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
    endif()
  endforeach()
endfunction()
