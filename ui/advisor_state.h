#pragma once
// The advisor overlay's state (one per window state, never saved) and the
// cue a slide of its script gives: the HUD spot to mark and the window to
// open when the slide is reached.
#include <string>
#include <unordered_set>

#include "game/arbitrage.h"

namespace UI {

struct TutorialCue {
  int highlight = 0;        // 0 none, 1 the balance row, 2 SHIP SYSTEMS, 6 the licence quota line
  bool openWindow = false;  // reaching the slide opens a window at the player's star
  int windowKind = 0;       // 1 Trade, 2 Contracts, 4 Cargo; anything else the System window
};

// Default construction is the hidden state a loaded game starts with; the
// main loop shows it at start-up when the world was built new.
struct VisualNovelState {
  bool visible = false;
  bool tutorialDone = false;
  int slide = 0;            // 0..29 tutorial, 100 report, 101 deep model, 102 refused, 110..112 exotics
  float revealed = 0.0f;    // code points of the full text revealed so far
  std::string fullText;     // the slide's line, translated
  std::string shownText;    // the revealed prefix of it
  std::unordered_set<int> seenStars;  // stars that give no arrival report any more
  int cueHighlight = 0;
  BestRun localModel;       // the run of tutorial slides 10 and 11
  bool localModelCached = false;
  bool exoticsIntroShown = false;
};

}  // namespace UI
