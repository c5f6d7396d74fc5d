// The contract index of the agent pass. The contract list keeps every job
// until the purge, thousands late in a game, while a hull asks only for the
// jobs it holds or the offers at its star: the index answers from lists
// threaded by owner, made once a tick in one pass, where a walk over the
// whole list would be made for every question.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/agents_internal.h"
#include "game/contract.h"
#include "game/game.h"

namespace {

uint64_t keyOf(int owner, std::size_t position) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(owner)) << 32) | static_cast<uint32_t>(position);
}

constexpr uint32_t NO_LINK = 0xffffffffu;

// Makes the index of every contract in the list, in one walk from its end:
// each list of the index is threaded through `next` from its lowest
// position. `look(contract)` sees each contract just before it is listed
// (the deadline sweep fails an offer past its deadline there).
template <class C, class Look>
void makeIndex(const Game& game, C* const contracts, Look look) {
  Game::ContractIndex& index = game.contractIndex;
  const std::size_t stars = static_cast<std::size_t>(std::max(game.starCount(), 0));
  const std::size_t holders = game.agents.size();
  const std::size_t listed = game.contracts.size();
  // One list a holder, then one a star.
  index.holders = holders;
  index.first.assign(holders + stars, NO_LINK);
  index.next.resize(listed);
  index.listOf.resize(listed);
  index.taken.clear();
  // The storage is read through local pointers: the compiler cannot tell
  // that writing a link leaves the vectors themselves as they were.
  uint32_t* const first = index.first.data();
  uint32_t* const next = index.next.data();
  uint32_t* const listOf = index.listOf.data();
  for (std::size_t k = listed; k-- > 0;) {
    C& c = contracts[k];
    look(c);
    uint32_t list = NO_LINK;
    if (!c.completed && !c.failed) {
      if (c.takerAgent >= 0) {
        // A holder past the fleet (no saved or played world has one) joins
        // the jobs taken in the span, so that no list is kept for it.
        if (static_cast<std::size_t>(c.takerAgent) < holders) {
          list = static_cast<uint32_t>(c.takerAgent);
        } else {
          index.taken.push_back(keyOf(c.takerAgent, k));
        }
      } else if (c.originStar >= 0 && static_cast<std::size_t>(c.originStar) < stars) {
        list = static_cast<uint32_t>(holders + static_cast<std::size_t>(c.originStar));
      }
    }
    listOf[k] = list;
    if (list == NO_LINK) continue;
    next[k] = first[list];
    first[list] = static_cast<uint32_t>(k);
  }
  std::sort(index.taken.begin(), index.taken.end());
  index.listed = listed;
  index.built = true;
}

const Game::ContractIndex& madeIndex(const Game& game) {
  Game::ContractIndex& index = game.contractIndex;
  if (!(index.built && index.listed <= game.contracts.size())) {
    makeIndex(game, game.contracts.data(), [](const Contract&) {});
  }
  return index;
}

// The first position at or after `from` in a list, or NO_POSITION. A visit
// asks for the position after the one it was given: that one's link
// answers at once.
std::size_t firstInList(const Game::ContractIndex& index, std::size_t list, std::size_t from) {
  if (list >= index.first.size()) return NO_POSITION;
  uint32_t k = from > 0 && index.listOf[from - 1] == list ? index.next[from - 1] : index.first[list];
  while (k != NO_LINK && k < from) k = index.next[k];
  return k == NO_LINK ? NO_POSITION : static_cast<std::size_t>(k);
}

// The first position at or after `from` among the owner's sorted keys, or
// NO_POSITION.
std::size_t firstSortedKey(const std::vector<uint64_t>& keys, int owner, std::size_t from) {
  const auto at = std::lower_bound(keys.begin(), keys.end(), keyOf(owner, from));
  if (at == keys.end() || (*at >> 32) != static_cast<uint32_t>(owner)) return NO_POSITION;
  return static_cast<std::size_t>(*at & 0xffffffffu);
}

// With VANTORELLIS_CHECK_INVARIANTS (the sanitizer builds), a span checks
// the index against the list when it takes the sweep's index and when it
// closes, and stops the program where they differ: a pass gave a contract a
// holder behind the index's back, or compacted the list.
void checkIndexAgainstList([[maybe_unused]] const Game& game, [[maybe_unused]] const char* when) {
#ifdef VANTORELLIS_CHECK_INVARIANTS
  if (contractIndexMatchesList(game)) return;
  std::fprintf(stderr, "the contract index no longer matches the contract list %s (time %.6f)\n", when, game.time);
  std::abort();
#endif
}

}  // namespace

ContractIndexSpan::ContractIndexSpan(const Game& game, Made made) : game_(game) {
  Game::ContractIndex& index = game.contractIndex;
  const bool prepared = index.prepared;
  index.prepared = false;
  if (index.live) return;
  index.live = true;
  index.built = made == Made::BySweep && prepared && index.built;
  opened_ = true;
  if (index.built) checkIndexAgainstList(game, "when the span took the deadline sweep's index");
}

ContractIndexSpan::~ContractIndexSpan() {
  if (!opened_) return;
  checkIndexAgainstList(game_, "when its span closed");
  game_.contractIndex.live = false;
  game_.contractIndex.built = false;
}

bool contractIndexMatchesList(const Game& game) {
  const Game::ContractIndex& index = game.contractIndex;
  if (!index.live || !index.built) return true;
  // Positions past the list's end, or in a shorter list, name other jobs.
  if (index.listed > game.contracts.size() || index.listOf.size() < index.listed) return false;
  const std::size_t stars = index.first.size() - index.holders;
  for (std::size_t k = 0; k < index.listed; ++k) {
    const Contract& c = game.contracts[k];
    if (c.completed || c.failed) continue;  // named or not, a visit passes over it
    if (c.takerAgent >= 0) {
      const std::size_t holder = static_cast<std::size_t>(c.takerAgent);
      if (holder < index.holders && index.listOf[k] == holder) continue;
      if (!std::binary_search(index.taken.begin(), index.taken.end(), keyOf(c.takerAgent, k))) return false;
    } else if (c.originStar >= 0 && static_cast<std::size_t>(c.originStar) < stars) {
      if (index.listOf[k] != index.holders + static_cast<std::size_t>(c.originStar)) return false;
    }
  }
  return true;
}

bool contractIndexLive(const Game& game) { return game.contractIndex.live; }

void failOffersPastDue(Game& game, bool makeIndexToo) {
  const double now = game.time;
  const auto failIfPastDue = [now](Contract& c) {
    if (c.dueTime < now && contractIsOpen(c)) c.failed = true;
  };
  Game::ContractIndex& index = game.contractIndex;
  index.prepared = makeIndexToo && !index.live;
  if (!index.prepared) {
    for (Contract& c : game.contracts) failIfPastDue(c);
    return;
  }
  makeIndex(game, game.contracts.data(), failIfPastDue);
}

std::size_t nextIndexedContract(const Game& game, IndexedBy keys, int owner, std::size_t from) {
  const Game::ContractIndex& index = madeIndex(game);
  if (owner < 0 || from >= index.listed) return NO_POSITION;
  const std::size_t o = static_cast<std::size_t>(owner);
  if (keys == IndexedBy::PostingStar) return firstInList(index, index.holders + o, from);
  const std::size_t held = o < index.holders ? firstInList(index, o, from) : NO_POSITION;
  return std::min(held, firstSortedKey(index.taken, owner, from));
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
