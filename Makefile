# make run   installs what is missing, builds and starts Quillbox
# make test  installs what is missing, builds and runs the whole test suite
.PHONY: run test setup

setup:
	tools/setup.sh

run: setup
	tools/run.sh

test: setup
	tools/test.sh
