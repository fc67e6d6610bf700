# Removes what `make install` added, run as
#   cmake -DPREFIX=... -DAUTOSTART_DIR=... -DDATA=<source>/data -P uninstall.cmake
# with DESTDIR from the environment. links.txt, dirs.txt and settings.txt are
# the user's and stay, and so does the program folder while anything is left
# in it.
set(root "$ENV{DESTDIR}${PREFIX}")
set(folder "${root}/share/zelkova")

function(remove path)
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
  endif()
endfunction()

remove("${folder}/zelkova")
remove("${folder}/zelkova-bookmarks")
remove("${folder}/README.md")
remove("${root}/share/applications/zelkova.desktop")
remove("${root}/share/icons/hicolor/scalable/apps/zelkova.svg")
if(NOT "${AUTOSTART_DIR}" STREQUAL "")
  remove("$ENV{DESTDIR}${AUTOSTART_DIR}/zelkova.desktop")
endif()

# Only our own links: a file the user put there under the same name stays.
foreach(program zelkova zelkova-bookmarks)
  set(link "${root}/bin/${program}")
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" target)
    if(target STREQUAL "../share/zelkova/${program}")
      remove("${link}")
    endif()
  endif()
endforeach()

# language.txt is read only by the program; it goes when it is still the
# installed one, and stays when someone changed it.
if(EXISTS "${folder}/language.txt" AND EXISTS "${DATA}/language.txt")
  file(SHA256 "${folder}/language.txt" installed)
  file(SHA256 "${DATA}/language.txt" shipped)
  if(installed STREQUAL shipped)
    remove("${folder}/language.txt")
  endif()
endif()

if(IS_DIRECTORY "${folder}")
  file(GLOB left "${folder}/*" "${folder}/.*")
  if(left)
    message(STATUS "Keeping ${folder}: it holds your files")
  else()
    file(REMOVE_RECURSE "${folder}")
  endif()
endif()
