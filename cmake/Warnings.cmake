# Warnings are on everywhere; CI turns them into errors.
add_library(grouper_warnings INTERFACE)
target_compile_options(grouper_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(GROUPER_WERROR)
  target_compile_options(grouper_warnings INTERFACE -Werror)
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
if(GROUPER_LIBFUZZER)
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=pointer-overflow)
endif()
