#pragma once

struct StartPath;
class SystemServices;

// A later start on a folder or a picture ("Open with" while the window runs): hands its path
// to the running window, which enters it and comes to the front. Without one, nothing is
// handed over, and the later start ends as it always has. A path the window did not confirm
// within a few seconds (none listens, or it hangs) is said in one line on stderr.
void HandOverToRunningWindow(SystemServices& services, const StartPath& start);
