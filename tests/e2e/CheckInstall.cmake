# Installs the build into a scratch folder and checks the layout the clients rely on:
# the notice program and the history window module next to the real client, links in
# bin/ that reach it, the server on the path, the desktop entry and the icon, the service
# unit with its defaults file, the manual page and the package documents.
#   cmake -DBUILD_DIR=... -DSCRATCH=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${SCRATCH})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${SCRATCH} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(root ${SCRATCH}/usr)
foreach(path lib/norvela/Norvela lib/norvela/NorvelaX lib/norvela/Brisnel lib/norvela/NorvelaHistory.so
             bin/temper-server
             share/applications/norvela.desktop share/icons/hicolor/32x32/apps/norvela.png
             lib/systemd/system/temper-server.service ../etc/default/temper-server
             share/man/man1/temper-server.1.gz share/doc/norvela/copyright
             share/doc/norvela/changelog.gz)
  if(NOT EXISTS ${root}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
# The service runs the installed program with the options of the defaults file.
file(STRINGS ${root}/lib/systemd/system/temper-server.service exec REGEX "^(ExecStart|EnvironmentFile)=")
if(NOT exec MATCHES "EnvironmentFile=-/etc/default/temper-server;ExecStart=/usr/bin/temper-server ")
  message(FATAL_ERROR "service unit: ${exec}")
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
file(REMOVE_RECURSE ${SCRATCH})
