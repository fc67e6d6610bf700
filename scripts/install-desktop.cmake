# The install steps `install()` cannot express. Runs inside `cmake --install`:
# CMAKE_INSTALL_PREFIX is the prefix of this install (--prefix included) and
# DESTDIR comes from the environment. ZELKOVA_AUTOSTART_DIR, when set in the
# environment, is where the launcher entry is copied for the session's
# autostart (make install AUTOSTART=1 sets it).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(folder "${root}/share/zelkova")
set(data "${ZK_SOURCE_DIR}/data")

# The data files only when missing: an installed settings.txt is the user's.
foreach(name settings.txt language.txt)
  if(EXISTS "${folder}/${name}")
    message(STATUS "Keeping: ${folder}/${name}")
  else()
    message(STATUS "Installing: ${folder}/${name}")
    file(COPY "${data}/${name}" DESTINATION "${folder}")
  endif()
endforeach()

# Launcher links. The programs find their data beside the real file, so the
# links point into the program folder; a file of the user's with the same
# name is left alone.
file(MAKE_DIRECTORY "${root}/bin")
foreach(program zelkova zelkova-bookmarks)
  set(link "${root}/bin/${program}")
  if(EXISTS "${link}" AND NOT IS_SYMLINK "${link}")
    message(WARNING "${link} exists and is not a link: left as it is")
  else()
    message(STATUS "Installing: ${link}")
    file(CREATE_LINK "../share/zelkova/${program}" "${link}" SYMBOLIC)
  endif()
endforeach()

# The launcher entry. Exec names the real program file (the bin/ folder of a
# user install is often not on the session's PATH), quoted as the desktop
# entry format asks.
set(exec "${CMAKE_INSTALL_PREFIX}/share/zelkova/zelkova")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
set(ZK_EXEC "\"${exec}\"")
# GTK names the window class after the program file: "zelkova", "Zelkova".
set(ZK_WMCLASS "Zelkova")
set(entry "${root}/share/applications/zelkova.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${data}/zelkova.desktop.in" "${entry}" @ONLY)

set(icon "${root}/share/icons/hicolor/scalable/apps")
message(STATUS "Installing: ${icon}/zelkova.svg")
file(COPY "${data}/zelkova.svg" DESTINATION "${icon}")

if(NOT "$ENV{ZELKOVA_AUTOSTART_DIR}" STREQUAL "")
  set(autostart "$ENV{DESTDIR}$ENV{ZELKOVA_AUTOSTART_DIR}")
  message(STATUS "Installing: ${autostart}/zelkova.desktop")
  file(COPY "${entry}" DESTINATION "${autostart}")
endif()
