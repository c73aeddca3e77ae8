// Another program may hold a saved file open for a moment without sharing it:
// a virus scanner or the search indexer looking at a file just written, a
// backup tool, another copy of the game reading or saving it. Windows then
// refuses to open, replace or remove the file (a sharing or lock violation,
// or access denied while it is being replaced), which the C runtime and
// errno_of() both say as EACCES. Such a call is tried again for about a
// second: long enough for any of those, short enough not to hold up the end
// of the game.
#pragma once

#include <functional>

namespace sky {

// Calls attempt until it returns true, fails for another reason than EACCES,
// or about a second has passed; its last result, with errno as the last
// attempt left it.
bool retry_while_busy(const std::function<bool()>& attempt);

}  // namespace sky
