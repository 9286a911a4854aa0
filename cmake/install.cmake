# What `cmake --install` (and `make install`) puts where.
include(GNUInstallDirs)

find_program(MORVEL_HELP2MAN help2man)
if(NOT MORVEL_HELP2MAN)
  message(STATUS "help2man not found: no man pages are made (scripts/install-deps installs it)")
endif()
add_custom_target(man_pages ALL)
set(MORVEL_MAN_SEE_ALSO ${CMAKE_BINARY_DIR}/man/see-also.h2m)
configure_file(packaging/man/see-also.h2m.in ${MORVEL_MAN_SEE_ALSO} @ONLY)

# morvel_install_program(TARGET SECTION SUMMARY): the program into bin, its man page (made from
# its own --help and --version, so the two cannot drift apart) and its bash completion.
function(morvel_install_program target section summary)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  file(READ ${PROJECT_SOURCE_DIR}/packaging/bash-completion/morvel-tools.bash completion)
  set(completion_file ${CMAKE_BINARY_DIR}/completions/${target})
  file(CONFIGURE OUTPUT ${completion_file}
       CONTENT "${completion}complete -o filenames -F _morvel_tools ${target}\n" @ONLY)
  install(FILES ${completion_file}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  if(NOT MORVEL_HELP2MAN)
    return()
  endif()
  set(page ${CMAKE_BINARY_DIR}/man/${target}.${section})
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${MORVEL_HELP2MAN} --no-info --no-discard-stderr --section=${section}
            --name=${summary} --include=${MORVEL_MAN_SEE_ALSO}
            --output=${page} $<TARGET_FILE:${target}>
    DEPENDS ${target} ${MORVEL_MAN_SEE_ALSO}
    COMMENT "Writing the man page ${target}(${section})" VERBATIM)
  add_custom_target(man_${target} DEPENDS ${page})
  add_dependencies(man_pages man_${target})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# One line a program.
morvel_install_program(morvel 6 "run a MORVEL game (a visual novel) in a window or headless")
morvel_install_program(mvcc 1 "compile MORVEL game scripts")
morvel_install_program(mvpack 1 "make, list and extract MORVEL pack archives")
morvel_install_program(mvimgset 1 "write a MORVEL image set from JPEG pictures")
morvel_install_program(morvel-settings 6 "choose a player's settings for a MORVEL game")

# The MIDI plug-in, in the engine's own library folder, where the installed engine looks.
if(TARGET mvmid)
  install(TARGETS mvmid LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/morvel)
endif()

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md")

# What a game's packager fills in for the game's own menu entry and software-centre page
# (docs/packaging.md).
install(FILES packaging/game.desktop.in packaging/game.metainfo.xml.in
        DESTINATION ${CMAKE_INSTALL_DATADIR}/morvel/templates)
