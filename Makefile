# make run   installs what is missing, builds and starts Quillbox
# make test  installs what is missing, builds and runs the whole test suite
# make package  builds the Debian package, build/quillbox_<version>_<arch>.deb
# make sanitize  the all-screens walk, the shell tests, the application's quit and the fuzz corpora under ASan and UBSan
.PHONY: run test package sanitize setup

setup:
	tools/setup.sh

run: setup
	tools/run.sh

test: setup
	tools/test.sh

package: setup
	tools/package.sh

sanitize: setup
	tools/sanitize.sh
