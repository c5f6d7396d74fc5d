#pragma once
// Faction records: the computer-run powers, the authority faction and the
// player's own faction, with the orders their yearly tick issues and the pure
// helpers that tick uses to normalise a faction and split its money.
#include <string>
#include <vector>

// Kinds of faction order. The value is what the save file stores; the
// reserved values are never issued but are read and written like the others.
enum class FactionOrderType : int {
  Reserved0 = 0,
  Strike = 1,
  Colonise = 2,
  Scout = 3,
  Reserved4 = 4,
  Offensive = 5,
  Defend = 6,
  Reserved7 = 7,
};

inline constexpr int FACTION_ORDER_TYPE_COUNT = 8;

// Tells the translator that a faction's name is a name: it is shown whole,
// as written, and never word by word. A name that is an interface phrase of
// its own ("Clearing House", "Player Freehold") keeps its translation.
void registerFactionName(const std::string& name);

// The order type for a stored int: 0..7 as they are, anything else Scout
// (the save file writes and reads an out-of-range type this way).
FactionOrderType factionOrderTypeFromInt(int value);

// One order of a faction's last tick.
struct FactionOrder {
  FactionOrderType type = FactionOrderType::Scout;
  int fromStar = -1;    // where the order was issued from
  int targetStar = -1;  // the star the order is about
  int spareA = -1;      // carried in the save file, read by nothing
  double priority = 0.0;
  double time = 0.0;    // game years at issue
  int spareB = -1;      // carried in the save file, read by nothing
  bool closed = false;  // a closed order is passed over when orders are picked

  FactionOrder() = default;
  FactionOrder(FactionOrderType type, int fromStar, int targetStar, double priority, double time);
};

// How a faction's money is split by its budget plan, in credits.
struct FactionBudgetPlan {
  double fleet = 0.0;
  double shares = 0.0;
  double expansion = 0.0;
};

struct Faction {
  std::string name;
  int colorR = 255;
  int colorG = 255;
  int colorB = 255;
  int homeStar = -1;
  double treasury = 0.0;
  double strategicTreasury = 0.0;
  double fleetBudget = 0.0;
  double shareBudget = 0.0;
  double expansionReserve = 0.0;
  double armsLevel = 1.0;
  // Strategic dispositions, 0..1.
  double aggression = 0.5;
  double boldness = 0.5;
  double traderShare = 0.5;
  double expansion = 0.5;
  double defenseDrive = 0.5;
  // Levels rebuilt by each faction tick, -1..1.
  double tension = 0.0;
  double borderPressure = 0.0;
  double threat = 0.0;
  double friendship = 0.0;
  // Start of this faction's row in the relations table; not saved.
  int relationRow = -1;
  std::vector<int> controlled;  // star indices
  std::vector<int> fleets;      // agent indices
  std::vector<FactionOrder> orders;

  explicit Faction(std::string name);
  Faction(std::string name, int red, int green, int blue);
};

// The money the faction's strategy counts on: the strategic treasury when
// positive, else the treasury when positive, else 0.
double factionStrategicTreasury(const Faction& faction);

// Splits the strategic money among fleet, shares and expansion by weights
// drawn from the dispositions and levels. Reads the faction only.
FactionBudgetPlan computeFactionBudgetPlan(const Faction& faction);

// Clamps dispositions to 0..1 and levels to -1..1, then stores the budget
// plan in fleetBudget, shareBudget and expansionReserve.
void normalizeFactionStrategicFields(Faction& faction);

// Standing band of a relation value: 0 enemy .. 5 ally.
int classifyFactionRelationTension(int relation);

// Tension of a relation value: 0 at 128 and above, 0.5 at 0, 1 at -128 and below.
double factionRelationTension01(int relation);
