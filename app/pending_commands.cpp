#include "app/pending_commands.h"

bool pendingAgentBuyElementAmount(Game&, int, int, double) { return false; }
bool pendingAgentSellCargo(Game&, int) { return false; }
bool pendingAgentAutoTrade(Game&, int) { return false; }
std::vector<int> pendingAudibleDistress(const Game&, int) { return {}; }
bool pendingCommandAgentToDistress(Game&, int, int) { return false; }
