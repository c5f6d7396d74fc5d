#pragma once
// Reports that travel between stars at one light year per game year, and what
// each star keeps of the reports that reached it.
//
// A market report carries three lists of one value per element. The same
// report is remembered by every star it passes and often ends up in a
// faction's knowledge too, so the lists are held as shared, immutable
// payloads (SharedDoubles): copying a packet or a record copies a pointer,
// never the values, and nothing can change a payload in place. Assigning a
// new list replaces the payload of that one record only.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

struct Game;

// An immutable list of doubles with value semantics and shared storage. An
// empty list holds no storage at all. Reads work as on a const vector; the
// list converts to `const std::vector<double>&` for code that wants one.
class SharedDoubles {
 public:
  using value_type = double;
  using const_iterator = std::vector<double>::const_iterator;
  using iterator = const_iterator;
  using size_type = std::size_t;

  SharedDoubles() = default;
  SharedDoubles(std::vector<double> values);  // NOLINT: implicit on purpose
  SharedDoubles(std::initializer_list<double> values);
  SharedDoubles(std::shared_ptr<const std::vector<double>> payload);  // NOLINT

  const std::vector<double>& values() const;
  operator const std::vector<double>&() const { return values(); }  // NOLINT
  std::size_t size() const { return data_ ? data_->size() : 0; }
  bool empty() const { return size() == 0; }
  double operator[](std::size_t i) const { return (*data_)[i]; }
  const_iterator begin() const { return values().begin(); }
  const_iterator end() const { return values().end(); }
  // The shared payload (null for an empty list).
  const std::shared_ptr<const std::vector<double>>& payload() const { return data_; }
  // True when both lists use the very same storage (two empty lists do).
  bool sharesStorageWith(const SharedDoubles& other) const { return data_ == other.data_; }

  // Element-wise equality of the values; bit-for-bit equality (so that -0.0
  // and 0.0 differ and a NaN equals the same NaN).
  friend bool operator==(const SharedDoubles& a, const SharedDoubles& b);
  friend bool operator==(const SharedDoubles& a, const std::vector<double>& b);
  bool identicalTo(const std::vector<double>& other) const;

 private:
  std::shared_ptr<const std::vector<double>> data_;
};

// The mean of the values (a report's pressures, never below 0), summed in
// order, NaN for an empty list. It stops at the largest number, as the
// pressures do: the sum of a short list at that top rounds to above the
// count times the top.
double meanOf(const SharedDoubles& values);

enum class SignalType : int32_t {
  OwnerReport = 0,     // who owns the subject star
  MarketReport = 1,    // prices and pressures of the subject star's market
  ContractReport = 2,  // a copy of one contract
  CombatReport = 3,    // an attack: attacker, victim, strength, cargo value
  Settlement = 4,      // money credited to (or taken from) a faction at a star
  Diplomacy = 5,       // the reporting faction's relation to another
};

// A contract as a report carries it: what a board rebuilt from the report
// shows. The type is a ContractType value.
struct ContractSnapshot {
  int type = 0;
  int origin = -1;
  int target = -1;
  int targetAgent = -1;
  int element = -1;
  int taker = -1;
  double amount = 0.0;
  double reward = 0.0;
  double deposit = 0.0;
  double created = 0.0;
  double due = 0.0;
  double risk = 0.0;
  double progress = 0.0;
  bool completed = false;
  bool failed = false;
};

// A report in flight between relay stars.
struct SignalPacket {
  SignalType type = SignalType::OwnerReport;
  uint64_t eventId = 0;          // 0 = none; combat and settlement always carry one
  double sentTime = 0.0;         // when the report was emitted
  double legDepartTime = 0.0;    // when the current leg started
  double arrivalTime = 0.0;      // when it reaches nextStar
  int originStar = -1;           // where the report was emitted
  int destinationStar = -1;      // the addressee's relay star
  int nextStar = -1;             // where the current leg ends
  int subjectStar = -1;          // the star the report is about
  int attackerAgent = -1;
  int victimAgent = -1;
  int actorFaction = -1;
  int otherFaction = -1;
  int addresseeFaction = -1;     // whose knowledge the packet feeds
  int reportedOwner = -1;        // owner seen by an owner report, -1 unowned
  int contractId = -1;
  double value = 0.0;            // combat strength, or amount credited (signed)
  double value2 = 0.0;           // victim's cargo value, or a relation
  ContractSnapshot contract;    // contract report: the job as its issuer saw it
  SharedDoubles prices;          // market report: one per element
  SharedDoubles supplyPressure;
  SharedDoubles demandPressure;
};

// What a star keeps of a report that reached it (at most 24 per star).
struct SignalMemoryRecord {
  SignalType type = SignalType::OwnerReport;
  uint64_t eventId = 0;
  int addresseeFaction = -1;
  int subjectStar = -1;
  int destinationStar = -1;   // a settlement is credited only at this star
  int attackerAgent = -1;
  int victimAgent = -1;
  int actorFaction = -1;
  int otherFaction = -1;
  int reportedOwner = -1;
  int contractId = -1;
  double sentTime = -1.0;     // the newest report wins
  double value = 0.0;
  double value2 = 0.0;
  ContractSnapshot contract;    // contract report: the job as its issuer saw it
  double meanSupplyPressure = 1.0;
  double meanDemandPressure = 1.0;
  bool consumed = false;      // a settlement already credited to its faction
  SharedDoubles prices;
  SharedDoubles supplyPressure;
  SharedDoubles demandPressure;
};

// Most reports one star remembers.
inline constexpr int SIGNAL_MEMORY_LIMIT = 24;

// The reports in flight, in ascending arrival time; among equal arrival times
// a packet queued later comes first. Reading works like a const vector in
// arrival order (size, empty, front, begin/end, toVector). Packets enter only
// through enqueuePendingSignal (which applies the duplicate rule) or, for a
// loaded game, through assign; processSignals takes them out from the front.
// Inserting and finding duplicates take logarithmic and constant time, so the
// queue may hold many thousands of packets.
class SignalQueue {
  struct Key {
    double arrival;  // the packet's arrival time (a NaN sorts first)
    uint64_t order;  // larger = queued later = earlier among equal arrivals
  };
  struct KeyLess {
    bool operator()(const Key& a, const Key& b) const {
      if (a.arrival < b.arrival) return true;
      if (b.arrival < a.arrival) return false;
      return a.order > b.order;
    }
  };
  using Storage = std::map<Key, SignalPacket, KeyLess>;

 public:
  class const_iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = SignalPacket;
    using difference_type = std::ptrdiff_t;
    using pointer = const SignalPacket*;
    using reference = const SignalPacket&;
    const_iterator() = default;
    reference operator*() const { return it_->second; }
    pointer operator->() const { return &it_->second; }
    const_iterator& operator++() { ++it_; return *this; }
    const_iterator operator++(int) { const_iterator t = *this; ++it_; return t; }
    const_iterator& operator--() { --it_; return *this; }
    const_iterator operator--(int) { const_iterator t = *this; --it_; return t; }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.it_ == b.it_; }
    friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.it_ != b.it_; }

   private:
    friend class SignalQueue;
    explicit const_iterator(Storage::const_iterator it) : it_(it) {}
    Storage::const_iterator it_;
  };
  using iterator = const_iterator;
  using value_type = SignalPacket;

  SignalQueue() = default;
  SignalQueue(const SignalQueue& other);
  SignalQueue(SignalQueue&& other) noexcept;
  SignalQueue& operator=(const SignalQueue& other);
  SignalQueue& operator=(SignalQueue&& other) noexcept;
  ~SignalQueue() = default;

  std::size_t size() const { return packets_.size(); }
  bool empty() const { return packets_.empty(); }
  const_iterator begin() const { return const_iterator(packets_.begin()); }
  const_iterator end() const { return const_iterator(packets_.end()); }
  const SignalPacket& front() const { return packets_.begin()->second; }
  // The packets in queue order.
  std::vector<SignalPacket> toVector() const;
  void clear();
  // Replaces the queue by the packets, placed by arrival time; packets with
  // equal arrival times keep the order they have in the list (the loader
  // passes the queue in the order the save file holds it, which is the
  // queue's own). No duplicate rule.
  void assign(const std::vector<SignalPacket>& packets);

  // The duplicate rule and the ordered insertion of one packet (see
  // enqueuePendingSignal); true when the packet was inserted.
  bool enqueue(const SignalPacket& packet);
  // Takes out the run of packets from the front whose arrival time is not
  // later than the horizon, in queue order.
  std::vector<SignalPacket> takeDue(double horizon);

 private:
  struct DedupKey {
    int32_t type;
    int32_t addressee;
    int32_t destination;
    int32_t next;
    int32_t discriminator;
    uint64_t eventId;
    bool operator==(const DedupKey&) const = default;
  };
  struct DedupHash {
    std::size_t operator()(const DedupKey& k) const;
  };
  // The key a packet is found under by the duplicate rule; false for a
  // packet that takes no part in it (combat and settlement without an id).
  static bool dedupKeyOf(const SignalPacket& packet, DedupKey& key);
  static Key keyOf(const SignalPacket& packet, uint64_t order);
  void index(Storage::iterator it);
  void unindex(Storage::iterator it);
  void rebuildIndex();

  Storage packets_;
  std::unordered_multimap<DedupKey, Storage::iterator, DedupHash> byKey_;
  uint64_t lastOrder_ = 0;
};

// ---- relay routing (packets) ---------------------------------------------

// The star where a faction picks up its news when a report leaves `star`:
// the player's docked star for the player's faction, else the faction's
// nearest controlled star, else its home star, else the star itself; -1 for
// a bad faction or star.
int nearestSignalRelay(const Game& game, int faction, int star);
// The next star from `from` toward `to` by the route table (to itself where
// the table cannot answer); the rule every leg of a packet follows.
int signalHop(const Game& game, int from, int to);
// Fills the route fields of a packet leaving `fromStar` for `toStar`; false,
// packet unchanged, for a bad star.
bool startSignalRoute(const Game& game, SignalPacket& packet, int fromStar, int toStar, double departTime);
// Inserts the packet into the pending queue unless a pending copy of the same
// report makes it redundant; pending copies it makes redundant are removed.
// True when it was inserted.
bool enqueuePendingSignal(Game& game, const SignalPacket& packet);

// ---- star signal memory ---------------------------------------------------

// The star remembers the packet (refreshing its copy of the same report, or
// taking a free slot, or overwriting its oldest record).
void mergeSignalAtStar(Game& game, int star, const SignalPacket& packet);
void fillSignalMemoryRecord(SignalMemoryRecord& record, const SignalPacket& packet);
// The newest record of the type about subjectStar addressed to faction in the
// memory of star; null when there is none.
const SignalMemoryRecord* latestSignalMemoryRecord(const Game& game, int star, SignalType type, int faction,
                                                   int subjectStar);
// The same for many subject stars, reading the memory once: `newest` gets
// one answer per subject, in order.
void latestSignalMemoryRecords(const Game& game, int star, SignalType type, int faction,
                               const std::vector<int>& subjects, std::vector<const SignalMemoryRecord*>& newest);
// The same for up to two types at once, reading the memory once: each
// `newest` gets one answer per subject, in order.
struct NewestRecordsOf {
  SignalType type;
  std::vector<const SignalMemoryRecord*>* newest;
};
void latestSignalMemoryRecords(const Game& game, int star, int faction, const std::vector<int>& subjects,
                               const NewestRecordsOf* asked, size_t count);
// Whether the save file keeps the record.
bool shouldSaveSignalMemoryRecord(const Game& game, int star, const SignalMemoryRecord& record);
