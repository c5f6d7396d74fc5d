// Whether the advisor's tutorial greets the player when the main loop starts.
#include "app/mainloop.h"

bool advisorVisibleAtStart(bool smokeMode, int shellResult) { return smokeMode || shellResult != 2; }
