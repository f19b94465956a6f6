#pragma once

namespace Quillbox {

// Starts the application and runs its event loop until it quits.
int runApplication(int argc, char **argv);

} // namespace Quillbox
