#pragma once
// The player's commands whose game side has not been built yet. Each one
// answers as a refused command would (false or an empty list) and changes
// nothing; the call goes straight to the Game once the command exists.
#include <vector>

struct Game;

std::vector<int> pendingAudibleDistress(const Game& game, int agent);
bool pendingCommandAgentToDistress(Game& game, int agent, int beacon);
