#pragma once
// The player's commands whose game side has not been built yet. Each one
// answers as a refused command would (false or an empty list) and changes
// nothing; the call goes straight to the Game once the command exists.
#include <vector>

struct Game;

bool pendingAgentBuyElementAmount(Game& game, int agent, int element, double amount);
bool pendingAgentSellCargo(Game& game, int agent);
bool pendingAgentAutoTrade(Game& game, int agent);
std::vector<int> pendingAudibleDistress(const Game& game, int agent);
bool pendingCommandAgentToDistress(Game& game, int agent, int beacon);
