# make run   installs what is missing, builds and starts Quillbox
# make test  installs what is missing, builds and runs the whole test suite
# make sanitize  the all-screens walk, the shell tests and the fuzz corpora under ASan and UBSan
.PHONY: run test sanitize setup

setup:
	tools/setup.sh

run: setup
	tools/run.sh

test: setup
	tools/test.sh

sanitize: setup
	tools/sanitize.sh
