# Warnings are on everywhere; CI turns them into errors.
add_library(grouper_warnings INTERFACE)
target_compile_options(grouper_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(GROUPER_WERROR)
  target_compile_options(grouper_warnings INTERFACE -Werror)
endif()
# GCC 12 reports a std::string assignment from a string_view, once inlined at -O3 or in the
# 32-bit Windows build, as an overlapping memcpy of gigabytes (a known false -Wrestrict of that
# compiler's string code); the warning says nothing there, so GCC 12 builds leave it out.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(grouper_warnings INTERFACE -Wno-restrict)
endif()

# The sanitizer build instruments every target: the library, the tools and the tests.
if(GROUPER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build instruments every target for coverage. RapidJSON's internal stack adds an
# offset to a null pointer when it first grows, which clang's pointer-overflow check reports;
# that check is left out there.
option(GROUPER_LIBFUZZER "Build the fuzz targets for libFuzzer (clang only)" OFF)
# Every program links the coverage callbacks, so that the tools built beside the fuzz targets
# link without a sanitizer runtime too.
if(GROUPER_LIBFUZZER)
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=pointer-overflow)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()
