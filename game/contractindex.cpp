// The contract index of the agent pass. The contract list keeps every job
// until the purge, thousands late in a game, while a hull asks only for the
// jobs it holds or the offers at its star: the index answers from sorted
// keys, made once a tick, where a walk over the whole list would be made
// for every question.
#include <algorithm>

#include "game/agents_internal.h"
#include "game/contract.h"
#include "game/game.h"

namespace {

uint64_t keyOf(int owner, std::size_t position) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(owner)) << 32) | static_cast<uint32_t>(position);
}

const Game::ContractIndex& madeIndex(const Game& game) {
  Game::ContractIndex& index = game.contractIndex;
  if (index.built && index.listed <= game.contracts.size()) return index;
  index.held.clear();
  index.offered.clear();
  const int stars = game.starCount();
  for (std::size_t k = 0; k < game.contracts.size(); ++k) {
    const Contract& c = game.contracts[k];
    if (c.completed || c.failed) continue;
    if (c.takerAgent >= 0) {
      index.held.push_back(keyOf(c.takerAgent, k));
    } else if (c.originStar >= 0 && c.originStar < stars) {
      index.offered.push_back(keyOf(c.originStar, k));
    }
  }
  std::sort(index.held.begin(), index.held.end());
  std::sort(index.offered.begin(), index.offered.end());
  index.listed = game.contracts.size();
  index.built = true;
  return index;
}

}  // namespace

ContractIndexSpan::ContractIndexSpan(const Game& game) : game_(game) {
  if (game.contractIndex.live) return;
  game.contractIndex.live = true;
  game.contractIndex.built = false;
  opened_ = true;
}

ContractIndexSpan::~ContractIndexSpan() {
  if (!opened_) return;
  game_.contractIndex.live = false;
  game_.contractIndex.built = false;
}

bool contractIndexLive(const Game& game) { return game.contractIndex.live; }

std::size_t nextIndexedContract(const Game& game, IndexedBy keys, int owner, std::size_t from) {
  const Game::ContractIndex& index = madeIndex(game);
  if (owner < 0 || from >= index.listed) return NO_POSITION;
  const std::vector<uint64_t>& list = keys == IndexedBy::Holder ? index.held : index.offered;
  const auto at = std::lower_bound(list.begin(), list.end(), keyOf(owner, from));
  if (at == list.end() || (*at >> 32) != static_cast<uint32_t>(owner)) return NO_POSITION;
  return static_cast<std::size_t>(*at & 0xffffffffu);
}

std::size_t contractsIndexed(const Game& game) { return madeIndex(game).listed; }

std::size_t contractCount(const Game& game) { return game.contracts.size(); }

void noteContractTaken(const Game& game, std::size_t position, int agent) {
  Game::ContractIndex& index = game.contractIndex;
  if (!index.live || !index.built || position >= index.listed || agent < 0) return;
  const uint64_t key = keyOf(agent, position);
  const auto at = std::lower_bound(index.held.begin(), index.held.end(), key);
  if (at == index.held.end() || *at != key) index.held.insert(at, key);
}
