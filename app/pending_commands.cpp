/*
 * Both commands refuse at once, leaving their unnamed parameters unread.
 */
#include "app/pending_commands.h"

std::vector<int> pendingAudibleDistress(const Game&, int) { return {}; }
bool pendingCommandAgentToDistress(Game&, int, int) { return false; }
