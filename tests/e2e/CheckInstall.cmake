# Installs the build into a scratch folder, with a prefix other than the package's /usr,
# and checks the layout the clients rely on: the notice program and the history window
# module next to the real client, links in bin/ that reach it, the server on the path,
# the desktop entry (validated), the software-centre description (validated) and the
# icons, the service unit running the program of this prefix with its defaults file,
# the manual page and the package documents; then that installing again keeps an
# edited defaults file.
#   cmake -DBUILD_DIR=... -DSCRATCH=... -P CheckInstall.cmake
set(prefix /opt/norvela)
function(install_into_scratch)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${SCRATCH}
            ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
  endif()
endfunction()
file(REMOVE_RECURSE ${SCRATCH})
install_into_scratch()

set(root ${SCRATCH}${prefix})
set(options_file ${SCRATCH}/etc/default/temper-server)
foreach(path lib/norvela/Norvela lib/norvela/NorvelaX lib/norvela/Brisnel
             lib/norvela/NorvelaHistory.so bin/temper-server
             share/applications/norvela.desktop share/metainfo/org.example.norvela.metainfo.xml
             share/icons/hicolor/16x16/apps/norvela.png share/icons/hicolor/22x22/apps/norvela.png
             share/icons/hicolor/24x24/apps/norvela.png share/icons/hicolor/32x32/apps/norvela.png
             share/icons/hicolor/48x48/apps/norvela.png share/icons/hicolor/64x64/apps/norvela.png
             share/icons/hicolor/128x128/apps/norvela.png
             share/icons/hicolor/256x256/apps/norvela.png
             share/icons/hicolor/scalable/apps/norvela.svg
             lib/systemd/system/temper-server.service ${options_file}
             share/man/man1/temper-server.1.gz share/doc/norvela/copyright
             share/doc/norvela/changelog.gz)
  cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${root})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
# The service runs the program of this install with the options of the defaults file.
file(STRINGS ${root}/lib/systemd/system/temper-server.service exec REGEX "^(ExecStart|EnvironmentFile)=")
if(NOT exec MATCHES "EnvironmentFile=-/etc/default/temper-server;ExecStart=${prefix}/bin/temper-server ")
  message(FATAL_ERROR "service unit: ${exec}")
endif()
# A second install keeps the edited options and renews the rest.
file(APPEND ${options_file} "SOURCE=\"--fixed -3.5\"\n")
file(REMOVE ${root}/lib/systemd/system/temper-server.service)
install_into_scratch()
file(READ ${options_file} options)
if(NOT options MATCHES "SOURCE=\"--fixed -3.5\"\n$")
  message(FATAL_ERROR "a second install replaced the edited ${options_file}")
endif()
if(NOT EXISTS ${root}/lib/systemd/system/temper-server.service)
  message(FATAL_ERROR "a second install left out the service unit")
endif()
foreach(client Norvela NorvelaX)
  if(NOT IS_SYMLINK ${root}/bin/${client})
    message(FATAL_ERROR "bin/${client} is not a link")
  endif()
  file(REAL_PATH ${root}/bin/${client} target)
  file(REAL_PATH ${root}/lib/norvela/${client} expected)
  if(NOT target STREQUAL expected)
    message(FATAL_ERROR "bin/${client} leads to ${target}, not ${expected}")
  endif()
endforeach()
file(STRINGS ${root}/share/applications/norvela.desktop exec REGEX "^(Exec|Icon)=")
if(NOT exec STREQUAL "Exec=Norvela;Icon=norvela")
  message(FATAL_ERROR "desktop entry: ${exec}")
endif()
# Software centres and menus read these: Debian's validators, every remark an error.
foreach(check "desktop-file-validate;share/applications/norvela.desktop"
              "appstreamcli;validate;--no-net;--pedantic;share/metainfo/org.example.norvela.metainfo.xml")
  list(POP_BACK check file)
  list(GET check 0 tool)
  find_program(tool_path ${tool})
  if(NOT tool_path)
    message(FATAL_ERROR "${tool} is missing (scripts/install-deps.sh installs it)")
  endif()
  execute_process(COMMAND ${check} ${root}/${file} RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0 OR (tool STREQUAL "desktop-file-validate" AND out))
    message(FATAL_ERROR "${tool} ${file}:\n${out}")
  endif()
  unset(tool_path CACHE)
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
