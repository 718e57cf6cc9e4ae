# Compares the README's settings key table, between the lines
# "<!-- settings-keys: begin -->" and "<!-- settings-keys: end -->", with what the
# generator prints. With -DUPDATE=ON it writes the generated table into the README.
#   cmake -DGENERATOR=build/dev/bin/norvela-settings-keys -DREADME=README.md \
#         [-DUPDATE=ON] -P tests/tools/CheckSettingsKeysTable.cmake
execute_process(COMMAND ${GENERATOR} OUTPUT_VARIABLE generated RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed: ${result}")
endif()
file(READ ${README} readme)
set(begin "<!-- settings-keys: begin -->\n")
set(end "<!-- settings-keys: end -->")
string(FIND "${readme}" "${begin}" first)
string(FIND "${readme}" "${end}" last)
if(first EQUAL -1 OR last EQUAL -1 OR last LESS first)
  message(FATAL_ERROR "${README} has no \"${begin}\" ... \"${end}\" block")
endif()
string(LENGTH "${begin}" begin_length)
math(EXPR start "${first} + ${begin_length}")
math(EXPR length "${last} - ${start}")
string(SUBSTRING "${readme}" ${start} ${length} table)
if(table STREQUAL generated)
  return()
endif()
if(UPDATE)
  string(SUBSTRING "${readme}" 0 ${start} head)
  string(SUBSTRING "${readme}" ${last} -1 tail)
  file(WRITE ${README} "${head}${generated}${tail}")
  message(STATUS "updated the settings key table in ${README}")
else()
  message(FATAL_ERROR "the settings key table in ${README} differs from the key table; "
                      "refresh it with: cmake -DGENERATOR=${GENERATOR} -DREADME=${README} "
                      "-DUPDATE=ON -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
