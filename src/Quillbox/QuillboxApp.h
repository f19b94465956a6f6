#pragma once

namespace Quillbox {

// Starts the application and runs its event loop until it quits.
int runApplication(int argc, char **argv);

// `quillbox --check-install`: without a window, says where the program finds its JavaScript
// workers, their npm packages and Node, and runs one query through the regex worker, so an
// installed or copied program can be checked where it stands. 0 when the worker answered right.
int checkInstall(int argc, char **argv);

} // namespace Quillbox
