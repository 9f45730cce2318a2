# cmake -DBUILD_DIR=... -DOUT=... -P install_into_folders.cmake
# Installs the build into OUT/destdir under DESTDIR with its configured
# prefix, and into the prefix OUT/prefix without DESTDIR.
file(REMOVE_RECURSE "${OUT}")

set(ENV{DESTDIR} "${OUT}/destdir")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install under DESTDIR=${OUT}/destdir failed: ${result}")
endif()

unset(ENV{DESTDIR})
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${OUT}/prefix"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install --prefix ${OUT}/prefix failed: ${result}")
endif()
