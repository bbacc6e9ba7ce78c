# Writes a C++ source that defines one function per file, returning the file's bytes:
#   cmake -DOUTPUT=out.cpp -DHEADER=web/EntryPage.h -DNAMESPACE=a::b
#         "-DFILES=EntryPageHtml=page.html|EntryPageScript=page.js" -P EmbedFiles.cmake
# The bytes are written as character literals, so any content embeds unchanged.
set(source "// Generated from the files of the entry page; do not edit.\n")
string(APPEND source "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\nnamespace {\n\n")
set(functions "")
string(REPLACE "|" ";" FILES "${FILES}")
foreach(entry IN LISTS FILES)
  string(FIND "${entry}" "=" at)
  string(SUBSTRING "${entry}" 0 ${at} name)
  math(EXPR from "${at} + 1")
  string(SUBSTRING "${entry}" ${from} -1 path)
  file(READ "${path}" bytes HEX)
  string(LENGTH "${bytes}" digits)
  math(EXPR length "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
  string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n" bytes "${bytes}")
  string(APPEND source "constexpr char k${name}[${length} + 1] = {\n${bytes}'\\0'};\n\n")
  string(APPEND functions
         "std::string_view ${name}() { return std::string_view(k${name}, ${length}); }\n")
endforeach()
string(APPEND source "}  // namespace\n\n${functions}\n}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}.tmp" "${source}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
