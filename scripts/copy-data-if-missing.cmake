# Copies the installation's data files beside the program, never over a file
# that is already there.
foreach(name settings.txt language.txt)
  if(NOT EXISTS "${DST}/${name}")
    file(COPY "${SRC}/${name}" DESTINATION "${DST}")
  endif()
endforeach()
