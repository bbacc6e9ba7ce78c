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
