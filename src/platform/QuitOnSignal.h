#pragma once

// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit of the application's event loop, so that what
// is done at exit (writes a busy store kept back, the web engine's release) is done when the desktop
// session ends, a terminal's Ctrl-C arrives or a script stops the program, not only when the window
// closes. A second signal while the first quit is under way ends the program at once, as it would
// have without this.
namespace QuitOnSignal {

// Once per application object (a later call only takes the next signal as a first one again); needs
// the application object.
void install();

} // namespace QuitOnSignal
