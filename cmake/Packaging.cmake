# `cpack -G DEB` in the build folder (`make package`): a Debian package of the install layout,
# under /usr. Its library dependencies are read off the installed programs by dpkg-shlibdeps;
# what the programs load at run time without linking it is declared by name.
set(CPACK_PACKAGE_NAME quillbox)
set(CPACK_PACKAGE_VENDOR Craftel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Quillbox gathers 52 developer utilities in one window and inspects whatever you copy: JSON, YAML, XML, CSV, logs, JWTs, certificates, curl commands, cron, regexes, diffs and more, all on this computer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Craftel <quillbox@craftel.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries, and the model runtime's prebuilt ones, are found beside the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${PROJECT_BINARY_DIR}/lib"
    "${PROJECT_SOURCE_DIR}/node_modules/@node-llama-cpp/${QUILLBOX_MODEL_BUILD}/bins/${QUILLBOX_MODEL_BUILD}")
# The window system's platform plugin, the recognition language and the MIME database.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, tesseract-ocr-eng, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, fonts-dejavu-core")
set(CPACK_GENERATOR DEB)
set(CPACK_QUILLBOX_MODEL_BUILD "${QUILLBOX_MODEL_BUILD}")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/PackageOneModelBuild.cmake")
include(CPack)
