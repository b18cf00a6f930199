# Installs a built VST 3 bundle into a folder where hosts look for it
# (install_<Name>, platform/Vst3.cmake):
#   cmake -DBUNDLE=<built bundle> -DDOSSIER=<folder> -P InstalleBundle.cmake
# A host may scan the folder or load the module at any moment, while a
# rebuild installs it too: it must find the old bundle or the new one, whole,
# never none or half of one (removing the installed bundle before copying the
# new one made a render or an editor started meanwhile fail to instantiate
# the module). So the new bundle is copied beside the installed one, in the
# same folder under a name no host takes for a bundle (it does not end in
# .vst3), then exchanged with it in one rename (renameat2's RENAME_EXCHANGE,
# through perl, which every Debian system has); the old one goes afterwards.
# Where the file system cannot exchange two names, the old bundle is renamed
# away just before the new one takes its name. An installed bundle that holds
# the same files, byte for byte, is left as it is: a build that changed
# nothing rewrites nothing.
cmake_minimum_required(VERSION 3.21)
if(NOT BUNDLE OR NOT DOSSIER)
  message(FATAL_ERROR "usage: cmake -DBUNDLE=<built bundle> -DDOSSIER=<folder> -P InstalleBundle.cmake")
endif()
get_filename_component(nom "${BUNDLE}" NAME)
set(installe "${DOSSIER}/${nom}")

# The entries of a folder (sub-folders included), relative to it, sorted.
function(entrees dossier sortie)
  file(GLOB_RECURSE liste LIST_DIRECTORIES true RELATIVE "${dossier}" "${dossier}/*")
  list(SORT liste)
  set(${sortie} "${liste}" PARENT_SCOPE)
endfunction()

# Whether the installed bundle is a folder with the same entries and the same
# bytes in each file as the built one.
function(identiques sortie)
  set(${sortie} FALSE PARENT_SCOPE)
  if(IS_SYMLINK "${installe}" OR NOT IS_DIRECTORY "${installe}")
    return()
  endif()
  entrees("${BUNDLE}" construits)
  entrees("${installe}" installes)
  if(NOT construits STREQUAL installes)
    return()
  endif()
  foreach(entree IN LISTS construits)
    if(IS_SYMLINK "${BUNDLE}/${entree}" OR IS_SYMLINK "${installe}/${entree}")
      return()
    endif()
    if(IS_DIRECTORY "${BUNDLE}/${entree}")
      if(NOT IS_DIRECTORY "${installe}/${entree}")
        return()
      endif()
      continue()
    endif()
    if(IS_DIRECTORY "${installe}/${entree}")
      return()
    endif()
    file(SHA256 "${BUNDLE}/${entree}" a)
    file(SHA256 "${installe}/${entree}" b)
    if(NOT a STREQUAL b)
      return()
    endif()
  endforeach()
  set(${sortie} TRUE PARENT_SCOPE)
endfunction()

if(NOT IS_DIRECTORY "${BUNDLE}")
  message(FATAL_ERROR "no bundle at ${BUNDLE}")
endif()
identiques(pareil)
if(pareil)
  message(STATUS "Up-to-date: ${installe}")
  return()
endif()

file(MAKE_DIRECTORY "${DOSSIER}")
string(RANDOM LENGTH 8 hasard)
set(nouveau "${DOSSIER}/.${nom}-nouveau-${hasard}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_directory "${BUNDLE}" "${nouveau}" RESULT_VARIABLE copie)
if(NOT copie EQUAL 0)
  file(REMOVE_RECURSE "${nouveau}")
  message(FATAL_ERROR "cannot copy ${BUNDLE} into ${DOSSIER}")
endif()
if(NOT EXISTS "${installe}" AND NOT IS_SYMLINK "${installe}")
  file(RENAME "${nouveau}" "${installe}" RESULT renomme)
  if(NOT renomme EQUAL 0)
    file(REMOVE_RECURSE "${nouveau}")
    message(FATAL_ERROR "cannot install ${installe}: ${renomme}")
  endif()
else()
  # x86_64's renameat2 (316): AT_FDCWD (-100) for both paths, RENAME_EXCHANGE (2).
  execute_process(COMMAND perl -e "exit(syscall(316, -100, $ARGV[0], -100, $ARGV[1], 2) == 0 ? 0 : 1)"
                          "${nouveau}" "${installe}" RESULT_VARIABLE echange)
  if(NOT echange EQUAL 0)
    set(ancien "${DOSSIER}/.${nom}-ancien-${hasard}")
    file(RENAME "${installe}" "${ancien}" RESULT renomme)
    if(renomme EQUAL 0)
      file(RENAME "${nouveau}" "${installe}" RESULT renomme)
      if(NOT renomme EQUAL 0)
        file(RENAME "${ancien}" "${installe}")
      endif()
    endif()
    if(NOT renomme EQUAL 0)
      file(REMOVE_RECURSE "${nouveau}")
      message(FATAL_ERROR "cannot install ${installe}: ${renomme}")
    endif()
    set(nouveau "${ancien}")
  endif()
  # the old bundle, under the new one's former name
  file(REMOVE_RECURSE "${nouveau}")
endif()
message(STATUS "Installed: ${installe}")
