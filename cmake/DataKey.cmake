# The data file key is a setting of the installation. The default is the key of the
# project's own sample data, which is not secret. The value is written only into a
# generated header inside the build tree; it is never printed by the configure step.
set(GROUPER_DATA_KEY "S_2023examples" CACHE STRING
    "Blowfish key of the reference data files: a capital letter, an underscore, four digits, eight lower-case letters")
if(NOT GROUPER_DATA_KEY MATCHES "^[A-Z]_[0-9][0-9][0-9][0-9][a-z][a-z][a-z][a-z][a-z][a-z][a-z][a-z]$")
  message(FATAL_ERROR
    "GROUPER_DATA_KEY is not a valid data key: it must be 14 characters, a capital letter, "
    "an underscore, four digits and eight lower-case letters (the value is not shown here).")
endif()
set(GROUPER_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/DataKey.h.in ${GROUPER_GENERATED_DIR}/refdata/DataKey.h @ONLY)
