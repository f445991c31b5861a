#pragma once

#include <functional>

class TForm1;

// The window as the program starts it, for the program and the start-up bench alike: the
// application object named and given the program's icon, the real system services, the
// folder (or the picture's folder) the desktop passes entered, the window built on it and
// the picture selected; then `run` shows the window and runs it. An error while the window is
// built is shown in the standard error box. When a window of the program runs already, the
// folder or picture is handed over to it instead, and nothing is shown.
void RunWindow(int& argc, char* argv[], const std::function<void(TForm1&)>& run);
