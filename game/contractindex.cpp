// The contract index of the agent pass. The contract list keeps every job
// until the purge, thousands late in a game, while a hull asks only for the
// jobs it holds or the offers at its star: the index answers from sorted
// buckets, made once a tick, where a walk over the whole list would be made
// for every question.
#include <algorithm>

#include "game/agents_internal.h"
#include "game/contract.h"
#include "game/game.h"

namespace {

uint64_t keyOf(int owner, std::size_t position) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(owner)) << 32) | static_cast<uint32_t>(position);
}

// Buckets keys by owner, each bucket in the keys' order (list order): a
// count, a running sum, a scatter. Each owner's count is kept two slots on,
// so that the running sum leaves owner o's start at o + 1, and the scatter,
// moving that slot on as it fills the bucket, leaves it where owner o + 1
// starts: the starts are then in place from slot 0.
void bucketKeys(const std::vector<uint64_t>& keys, std::size_t owners, Game::ContractIndex::Buckets& buckets) {
  std::vector<uint32_t>& first = buckets.first;
  first.assign(owners + 2, 0);
  for (uint64_t key : keys) ++first[(key >> 32) + 2];
  for (std::size_t o = 2; o < owners + 2; ++o) first[o] += first[o - 1];
  buckets.at.resize(keys.size());
  for (uint64_t key : keys) buckets.at[first[(key >> 32) + 1]++] = static_cast<uint32_t>(key);
  first.pop_back();
}

// Keys of few owners among many are sorted in place instead of bucketed
// (counting over every owner would cost more than the sort): then the
// buckets stay empty and the keys are read sorted.
bool bucketedOrSorted(std::vector<uint64_t>& keys, std::size_t owners, Game::ContractIndex::Buckets& buckets) {
  if (keys.size() * 8 < owners) {
    std::sort(keys.begin(), keys.end());
    buckets.first.clear();
    buckets.at.clear();
    return false;
  }
  bucketKeys(keys, owners, buckets);
  return true;
}

const Game::ContractIndex& madeIndex(const Game& game) {
  Game::ContractIndex& index = game.contractIndex;
  if (index.built && index.listed <= game.contracts.size()) return index;
  const int stars = game.starCount();
  const std::size_t holders = game.agents.size();
  // A holder past the fleet (no saved or played world has one) joins the
  // jobs taken in the span, so that no bucket table is sized by it.
  std::vector<uint64_t> strays;
  // The keys wait in `taken` and in `scratch` until they are bucketed.
  std::vector<uint64_t>& heldKeys = index.taken;
  std::vector<uint64_t>& offeredKeys = index.scratch;
  heldKeys.clear();
  offeredKeys.clear();
  for (std::size_t k = 0; k < game.contracts.size(); ++k) {
    const Contract& c = game.contracts[k];
    if (c.completed || c.failed) continue;
    if (c.takerAgent >= 0) {
      (static_cast<std::size_t>(c.takerAgent) < holders ? heldKeys : strays).push_back(keyOf(c.takerAgent, k));
    } else if (c.originStar >= 0 && c.originStar < stars) {
      offeredKeys.push_back(keyOf(c.originStar, k));
    }
  }
  // Few jobs are held at a time: then their keys stay in `taken`, sorted,
  // and `held` is empty; bucketed, they leave `taken` to the strays.
  if (bucketedOrSorted(heldKeys, holders, index.held)) heldKeys.clear();
  if (!strays.empty()) {
    heldKeys.insert(heldKeys.end(), strays.begin(), strays.end());
    std::sort(heldKeys.begin(), heldKeys.end());
  }
  // Early in a game a few hundred offers wait at thousands of stars: then
  // the offers' keys stay sorted in `scratch`, and `offered` is empty.
  bucketedOrSorted(offeredKeys, static_cast<std::size_t>(std::max(stars, 0)), index.offered);
  index.listed = game.contracts.size();
  index.built = true;
  return index;
}

// The first position at or after `from` in the owner's bucket, or NO_POSITION.
std::size_t firstInBucket(const Game::ContractIndex::Buckets& buckets, int owner, std::size_t from) {
  if (static_cast<std::size_t>(owner) + 1 >= buckets.first.size()) return NO_POSITION;
  const auto begin = buckets.at.begin() + buckets.first[static_cast<std::size_t>(owner)];
  const auto end = buckets.at.begin() + buckets.first[static_cast<std::size_t>(owner) + 1];
  const auto at = std::lower_bound(begin, end, static_cast<uint32_t>(from));
  return at == end ? NO_POSITION : static_cast<std::size_t>(*at);
}

// The first position at or after `from` among the owner's sorted keys, or
// NO_POSITION.
std::size_t firstSortedKey(const std::vector<uint64_t>& keys, int owner, std::size_t from) {
  const auto at = std::lower_bound(keys.begin(), keys.end(), keyOf(owner, from));
  if (at == keys.end() || (*at >> 32) != static_cast<uint32_t>(owner)) return NO_POSITION;
  return static_cast<std::size_t>(*at & 0xffffffffu);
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
  if (keys == IndexedBy::PostingStar) {
    if (!index.offered.first.empty()) return firstInBucket(index.offered, owner, from);
    return firstSortedKey(index.scratch, owner, from);
  }
  return std::min(firstInBucket(index.held, owner, from), firstSortedKey(index.taken, owner, from));
}

std::size_t contractsIndexed(const Game& game) { return madeIndex(game).listed; }

std::size_t contractCount(const Game& game) { return game.contracts.size(); }

void noteContractTaken(const Game& game, std::size_t position, int agent) {
  Game::ContractIndex& index = game.contractIndex;
  if (!index.live || !index.built || position >= index.listed || agent < 0) return;
  const uint64_t key = keyOf(agent, position);
  const auto at = std::lower_bound(index.taken.begin(), index.taken.end(), key);
  if (at == index.taken.end() || *at != key) index.taken.insert(at, key);
}
