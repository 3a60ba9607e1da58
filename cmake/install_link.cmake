# Installs PREFIX/bin/<name> as a relative symbolic link to the program installed in
# <folder> (relative to the prefix), so the program's folder keeps its own files.
#   install_command_link(name folder)
function(install_command_link name folder)
  file(RELATIVE_PATH target ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${folder}/${name})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}\")
    get_filename_component(bin \"\${link}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK ${target} \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link}\")")
endfunction()
