# Where an installed grouper finds its plug-in and the sample data, and the install() rules
# of everything a Debian package carries: the plug-in and its header, both tools, the
# enciphered sample data, the examples, the man pages, the bash completions and the Python
# package.
include(GNUInstallDirs)

set(GROUPER_PACKAGE_NAME k-7091)
set(GROUPER_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/${GROUPER_PACKAGE_NAME})
set(GROUPER_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/K_7091)

# The host looks for the plug-in and the sample data beside itself first (the build tree),
# then at these paths relative to its own folder (an installed tree, wherever its root is).
function(grouper_relative_to_bindir out target_dir)
  set(root /grouper-install-root)
  file(RELATIVE_PATH relative ${root}/${CMAKE_INSTALL_BINDIR} ${root}/${target_dir})
  set(${out} ${relative} PARENT_SCOPE)
endfunction()
grouper_relative_to_bindir(GROUPER_INSTALLED_PLUGIN_DIR ${CMAKE_INSTALL_LIBDIR})
grouper_relative_to_bindir(GROUPER_INSTALLED_SAMPLE_DIR ${GROUPER_INSTALL_DATADIR}/data/sample)

# The Python package goes where Debian's own python3 finds packages of the system, with a
# module that names the plug-in and the sample data relative to the package's folder.
set(GROUPER_INSTALL_PYTHONDIR lib/python3/dist-packages)
function(grouper_relative_to_python out target)
  set(root /grouper-install-root)
  file(RELATIVE_PATH relative ${root}/${GROUPER_INSTALL_PYTHONDIR}/k7091 ${root}/${target})
  set(${out} ${relative} PARENT_SCOPE)
endfunction()

function(grouper_install_python_package)
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  grouper_relative_to_python(plugin ${CMAKE_INSTALL_LIBDIR}/libK_7091.so)
  grouper_relative_to_python(sample ${GROUPER_INSTALL_DATADIR}/data/sample)
  set(installed ${CMAKE_BINARY_DIR}/python/_installed.py)
  file(WRITE ${installed}
       "\"\"\"Where the installed package finds the plug-in and the sample data, relative to "
       "its folder.\"\"\"\n\nPLUGIN = \"${plugin}\"\nSAMPLE_DATA = \"${sample}\"\n")
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/python/k7091/ DESTINATION ${GROUPER_INSTALL_PYTHONDIR}/k7091
          FILES_MATCHING PATTERN "*.py" PATTERN "__pycache__" EXCLUDE)
  install(FILES ${installed} DESTINATION ${GROUPER_INSTALL_PYTHONDIR}/k7091)
  if(TARGET k7091_native)
    install(TARGETS k7091_native LIBRARY DESTINATION ${GROUPER_INSTALL_PYTHONDIR}/k7091)
  endif()
endfunction()

# Writes the man page and the bash completion of `target` from its own command definitions
# (`target --man-page SECTIONS`, `target --bash-completion`), the man page with the extra
# sections of packaging/<target>.man-sections, and installs both.
function(grouper_add_command_docs target)
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  set(sections ${PROJECT_SOURCE_DIR}/packaging/${target}.man-sections)
  set(page ${CMAKE_BINARY_DIR}/man/${target}.1)
  set(completion ${CMAKE_BINARY_DIR}/completion/${target})
  set(write ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:${target}>)
  add_custom_command(
    OUTPUT ${page}.gz ${completion}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man ${CMAKE_BINARY_DIR}/completion
    COMMAND ${write} "-DARGS=--man-page|${sections}" -DOUTPUT=${page}
            -P ${PROJECT_SOURCE_DIR}/cmake/WriteCommandOutput.cmake
    COMMAND gzip -9nkf ${page}
    COMMAND ${write} -DARGS=--bash-completion -DOUTPUT=${completion}
            -P ${PROJECT_SOURCE_DIR}/cmake/WriteCommandOutput.cmake
    DEPENDS ${target} ${sections} ${PROJECT_SOURCE_DIR}/cmake/WriteCommandOutput.cmake
    COMMENT "Writing the man page and the bash completion of ${target}"
    VERBATIM)
  add_custom_target(${target}_command_docs ALL DEPENDS ${page}.gz ${completion})
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endfunction()

function(grouper_install_everything)
  install(TARGETS K_7091 LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
                         RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/src/plugin/PluginExports.h
                ${PROJECT_SOURCE_DIR}/src/plugin/ExportMacros.h
                ${PROJECT_SOURCE_DIR}/src/plugin/IProcessor.h
          DESTINATION ${GROUPER_INSTALL_INCLUDEDIR}/plugin)
  install(TARGETS grouper grouper-data RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(NOT CMAKE_CROSSCOMPILING)
    install(DIRECTORY ${GROUPER_SAMPLE_DATA_DIR}/ DESTINATION ${GROUPER_INSTALL_DATADIR}/data/sample
            FILES_MATCHING PATTERN "*.csv.enc")
  endif()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${GROUPER_INSTALL_DATADIR}/examples
          FILES_MATCHING PATTERN "*.jsonl" PATTERN "*.csv" PATTERN "README.md")
  set(docdir ${CMAKE_INSTALL_DATADIR}/doc/${GROUPER_PACKAGE_NAME})
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${docdir})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${docdir} FILES_MATCHING PATTERN "*.md")
  install(FILES ${PROJECT_SOURCE_DIR}/data/sample/README.md DESTINATION ${docdir}
          RENAME sample-data.md)
  grouper_install_python_package()
endfunction()
