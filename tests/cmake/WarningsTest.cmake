# Warnings are our code's alone (cmake/Warnings.cmake).
#  1. In the build tree's compile database, every C++ file of the source tree is compiled
#     with our warning options (OPTIONS, as norvela_warnings gives them), and as errors
#     when the build asks for that (WERROR); a file from outside (GoogleTest in the
#     Windows build, which has warning options of its own) with neither. Files the build
#     generates (moc) are left out.
#  2. A small project wired the same way is built: an unused variable in its own folder
#     fails the build; a #warning in the third-party library does not.
#   cmake -DROOT=. -DBUILD=build/ci -DOPTIONS="-Wall -Wextra ..." -DWERROR=ON -DFIXTURE=tests/cmake -DWORK=/tmp/w
#         -DGENERATOR=Ninja -DCOMPILER=c++ [-DTOOLCHAIN=file] -P tests/cmake/WarningsTest.cmake
set(failures "")

file(READ ${BUILD}/compile_commands.json database)
string(JSON count LENGTH "${database}")
math(EXPR last "${count} - 1")
set(ours 0)
set(theirs 0)
foreach(i RANGE ${last})
  string(JSON file GET "${database}" ${i} file)
  string(JSON command GET "${database}" ${i} command)
  if(NOT file MATCHES "\\.(c|cc|cpp|cxx)$")
    continue()  # resource scripts
  endif()
  cmake_path(IS_PREFIX ROOT "${file}" NORMALIZE in_source)
  cmake_path(IS_PREFIX BUILD "${file}" NORMALIZE in_build)
  string(FIND "${command}" " ${OPTIONS} " options_at)
  string(FIND "${command}" " -Werror" werror)
  if(in_build)
    continue()
  elseif(in_source)
    math(EXPR ours "${ours} + 1")
    if(options_at EQUAL -1 OR (WERROR AND werror EQUAL -1))
      string(APPEND failures "our ${file} is compiled without the warnings as asked\n")
    endif()
  else()
    math(EXPR theirs "${theirs} + 1")
    if(NOT options_at EQUAL -1 OR NOT werror EQUAL -1)
      string(APPEND failures "third-party ${file} is compiled with our warnings\n")
    endif()
  endif()
endforeach()
message(STATUS "compile database: ${ours} files of ours, ${theirs} third-party")
if(ours EQUAL 0)
  string(APPEND failures "no file of ours in ${BUILD}/compile_commands.json\n")
endif()

file(REMOVE_RECURSE ${WORK})
set(configure ${CMAKE_COMMAND} -S ${FIXTURE}/warnings-project -B ${WORK} -G ${GENERATOR}
              -DNORVELA_ROOT=${ROOT} -DVENDOR_DIR=${FIXTURE}/warnings-vendor
              -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_CXX_COMPILER=${COMPILER})
if(TOOLCHAIN)
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
execute_process(COMMAND ${configure} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fixture project does not configure:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target vendor
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  string(APPEND failures "a third-party warning failed the build:\n${out}\n")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target ours
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0 OR NOT out MATCHES "unused")
  string(APPEND failures "a warning in our code did not fail the build:\n${out}\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
