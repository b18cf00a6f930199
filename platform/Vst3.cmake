# VST 3 platform: the SDK subset that Debian ships (package juce-modules-source-data,
# SDK 3.7.2) compiled from its installed folder, our completions of what that
# subset lacks (platform/), and the function that builds a plug-in bundle.

set(TOLV_VST3_SDK /usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK
    CACHE PATH "Folder of the VST 3 SDK sources (base, pluginterfaces, public.sdk)")
if(NOT EXISTS ${TOLV_VST3_SDK}/pluginterfaces/base/funknown.h)
  message(FATAL_ERROR "VST 3 SDK not found in ${TOLV_VST3_SDK}: run tools/setup.sh (package juce-modules-source-data)")
endif()

find_package(Threads REQUIRED)

set(sdk ${TOLV_VST3_SDK})
add_library(tolv_vst3sdk STATIC
  ${sdk}/base/source/baseiids.cpp
  ${sdk}/base/source/fbuffer.cpp
  ${sdk}/base/source/fdebug.cpp
  ${sdk}/base/source/fobject.cpp
  ${sdk}/base/source/fstreamer.cpp
  ${sdk}/base/source/fstring.cpp
  ${sdk}/base/source/updatehandler.cpp
  ${sdk}/base/thread/source/flock.cpp
  ${sdk}/pluginterfaces/base/conststringtable.cpp
  ${sdk}/pluginterfaces/base/coreiids.cpp
  ${sdk}/pluginterfaces/base/funknown.cpp
  ${sdk}/pluginterfaces/base/ustring.cpp
  ${sdk}/public.sdk/source/common/memorystream.cpp
  ${sdk}/public.sdk/source/common/pluginview.cpp
  ${sdk}/public.sdk/source/vst/vstbus.cpp
  ${sdk}/public.sdk/source/vst/vstcomponent.cpp
  ${sdk}/public.sdk/source/vst/vstcomponentbase.cpp
  ${sdk}/public.sdk/source/vst/vsteditcontroller.cpp
  ${sdk}/public.sdk/source/vst/vstinitiids.cpp
  ${sdk}/public.sdk/source/vst/vstparameters.cpp
  ${sdk}/public.sdk/source/vst/vstpresetfile.cpp)
# Third-party sources compiled unchanged: their few warnings are not ours to fix.
target_compile_options(tolv_vst3sdk PRIVATE -w)
# SYSTEM: the SDK's own headers do not take part in our warning checks.
target_include_directories(tolv_vst3sdk SYSTEM PUBLIC ${sdk})
# The SDK's debug header refuses to build without one of the two. The sanitizer
# (Debug) build keeps the SDK's assertions, with a handler that returns.
target_compile_definitions(tolv_vst3sdk PUBLIC $<IF:$<CONFIG:Debug>,DEVELOPMENT=1,RELEASE=1>)

# The module entry points, compiled into every bundle (see tolv_bundle_vst3).
add_library(tolv_entree_module OBJECT ${PROJECT_SOURCE_DIR}/platform/module/EntreeModule.cpp)
target_include_directories(tolv_entree_module PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(tolv_entree_module PRIVATE tolv_vst3sdk)

set(TOLV_VST3_INSTALLATION "$ENV{HOME}/.vst3" CACHE PATH "Folder into which install_<Name> copies a bundle")

# tolv_bundle_vst3(<target> <Name> SOURCES <files...> [LIBRARIES <libs...>] [RESOURCES <files...>]
#                  [EXPORTS <symbols...>])
#
# Builds the VST 3 bundle <Name>.vst3 in the build folder's vst3/ folder:
# <Name>.vst3/Contents/x86_64-linux/<Name>.so (hidden visibility and a version
# script: only GetPluginFactory, ModuleEntry, ModuleExit and the EXPORTS are
# exported, not even the standard library's template instances, so modules in
# one host never bind to each other's code; every symbol must resolve at link
# time) and <Name>.vst3/Contents/Resources/ with the resources.
# SOURCES must define GetPluginFactory, InitModule and DeinitModule. The target
# install_<Name> copies the bundle into TOLV_VST3_INSTALLATION (~/.vst3/, where
# hosts look for it), beside the installed one, then puts it in its place.
function(tolv_bundle_vst3 cible nom)
  cmake_parse_arguments(B "" "" "SOURCES;LIBRARIES;RESOURCES;EXPORTS" ${ARGN})
  set(bundle ${CMAKE_BINARY_DIR}/vst3/${nom}.vst3)
  set(exportes GetPluginFactory ModuleEntry ModuleExit ${B_EXPORTS})
  list(JOIN exportes "; " exportes)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${cible}.exports)
  file(WRITE ${script} "{\n  global: ${exportes};\n  local: *;\n};\n")
  add_library(${cible} MODULE ${B_SOURCES} $<TARGET_OBJECTS:tolv_entree_module>)
  target_include_directories(${cible} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${cible} PRIVATE ${B_LIBRARIES} tolv_platform tolv_vst3sdk)
  target_link_options(${cible} PRIVATE -Wl,--no-undefined -Wl,--version-script=${script})
  set_property(TARGET ${cible} APPEND PROPERTY LINK_DEPENDS ${script})
  set_target_properties(${cible} PROPERTIES
    PREFIX "" OUTPUT_NAME ${nom} SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/x86_64-linux
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  add_custom_command(TARGET ${cible} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/Contents/Resources
    VERBATIM)
  foreach(ressource ${B_RESOURCES})
    add_custom_command(TARGET ${cible} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ressource} ${bundle}/Contents/Resources/
      VERBATIM)
  endforeach()
  set_property(TARGET ${cible} PROPERTY TOLV_BUNDLE ${bundle})
  # A host finds the old bundle or the new one, whole, whenever it looks; an
  # unchanged bundle is left as it is (platform/InstalleBundle.cmake).
  add_custom_target(install_${nom}
    COMMAND ${CMAKE_COMMAND} -DBUNDLE=${bundle} -DDOSSIER=${TOLV_VST3_INSTALLATION}
      -P ${PROJECT_SOURCE_DIR}/platform/InstalleBundle.cmake
    COMMENT "Installing ${nom}.vst3 into ${TOLV_VST3_INSTALLATION}"
    VERBATIM)
  add_dependencies(install_${nom} ${cible})
endfunction()
