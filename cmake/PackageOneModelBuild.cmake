# Run by CPack before it packs the staged install: a Debian package is for any machine of its
# architecture, so of the model runtime's prebuilt builds it carries only the processor's. The
# GPU builds an install copies where this machine has the GPU's runtime stay out of it.
# Expects CPACK_QUILLBOX_MODEL_BUILD; CPack gives CPACK_TEMPORARY_INSTALL_DIRECTORY.
file(GLOB_RECURSE runtimes LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER runtimes INCLUDE REGEX "/node_modules/@node-llama-cpp/[^/]+$")
foreach(build IN LISTS runtimes)
    get_filename_component(name "${build}" NAME)
    if(IS_DIRECTORY "${build}" AND NOT name STREQUAL CPACK_QUILLBOX_MODEL_BUILD)
        message(STATUS "Leaving out of the package the model runtime build ${name}")
        file(REMOVE_RECURSE "${build}")
    endif()
endforeach()
