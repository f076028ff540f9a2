# The Debian package: `cpack -G DEB` in a build folder configured with -DCMAKE_INSTALL_PREFIX=/usr
# (scripts/package.sh does both, with Debian's hardening flags).
set(CPACK_PACKAGE_NAME kvelar)
set(CPACK_PACKAGE_VENDOR "kvelar developers")
set(CPACK_PACKAGE_CONTACT "kvelar developers <dev@kvelar.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Russian-language chat bot that learns while it talks")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "kvelar developers <dev@kvelar.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a platform plugin to open at all; the libraries do not depend on one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Russian standard dialogs, and the faces that stand in for the window's old fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core, fonts-dejavu-extra")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The synopsis is the summary above; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "kvelar is a chat bot for the desktop that talks in Russian. You type a
phrase and the bot answers from a knowledge base of text files. It learns
while it talks: a phrase it cannot answer is stored as a new phrase, what
you type becomes its future answers, and what you answer to the bot
becomes its reply.

The package holds the window (kvelar), its settings editor
(kvelar-config) and a terminal front end (kvelar-chat). Each user's
knowledge base lives in ~/.local/share/kvelar, seeded on the first start
from the shipped base.")

include(CPack)
